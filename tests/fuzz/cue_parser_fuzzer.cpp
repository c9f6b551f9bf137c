// Feeds arbitrary bytes to the cue-sheet parser and the text decoder behind it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "images/cue_parser.h"
#include "images/text_decoder.h"

namespace {

// What every accepted sheet promises its readers.
bool Consistent(const CueSheet& sheet) {
  if (sheet.tracks.empty()) return false;
  for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
    const CueTrack& track = sheet.tracks[i];
    if (i > 0 && track.number != sheet.tracks[i - 1].number + 1) return false;
    bool started = false;
    for (const CueIndex& index : track.indexes) {
      if (!sheet.files.empty() && index.file >= sheet.files.size()) return false;
      if (index.frame < 0) return false;
      started = started || index.number == 1;
    }
    if (!started && (track.isAudio || i + 1 < sheet.tracks.size())) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CueParseResult result = ParseCueSheet(bytes);
  if (result.Ok() ? !Consistent(result.sheet) : result.error.find(" 行：") == std::string::npos) std::abort();
  if (DecodeText(bytes).encoding.empty()) std::abort();
  return 0;
}
