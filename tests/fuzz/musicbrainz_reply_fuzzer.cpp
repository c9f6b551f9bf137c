// Feeds arbitrary bytes, as a MusicBrainz disc-id reply, to its parser. The
// first byte is the disc's number of audio tracks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "metadata/musicbrainz_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int audioTracks = data[0] % 100;
  const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::optional<std::vector<Release>> releases =
      ParseMusicBrainzDiscReply(reply, "IeldkVfIh1wep_M8CMuDvA0nQ7Q-", audioTracks);
  if (!releases) return 0;
  for (const Release& release : *releases) {
    if (release.discNumber < 1 || release.discCount < 1) std::abort();
    for (std::size_t i = 0; i < release.tracks.size(); ++i) {
      if (release.tracks[i].number != static_cast<int>(i) + 1) std::abort();
    }
  }
  return 0;
}
