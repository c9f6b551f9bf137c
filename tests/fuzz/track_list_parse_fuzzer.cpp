// Feeds arbitrary bytes to the tracks-file parser of velbrin-rip as the
// text of a file for a disc of 12 tracks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/track_list.h"
#include "core/disc_text_prefill.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kTracks = 12;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const TrackList list = ParseTrackList(text, "fuzz", PrefilledTracks(DiscMetadata{}, kTracks));
  // Every track keeps a title and a singer, whatever the file held.
  if (list.tracks.size() != kTracks) std::abort();
  for (const ConversionInput::Track& track : list.tracks) {
    if (track.title.empty() || track.singer.empty()) std::abort();
    if (list.error.empty() && (track.title.size() > kMaxTrackLineBytes || track.title.find('\n') != std::string::npos)) {
      std::abort();
    }
  }
  return 0;
}
