// Feeds arbitrary bytes to the cue-sheet parser and the text decoder behind it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "images/cue_parser.h"
#include "images/text_decoder.h"

namespace {

bool NamesItsLine(const std::string& message) { return message.find(" 行：") != std::string::npos; }

bool IndexesInFiles(const CueSheet& sheet, const CueTrack& track) {
  return std::all_of(track.indexes.begin(), track.indexes.end(), [&](const CueIndex& index) {
    return (sheet.files.empty() || index.file < sheet.files.size()) && index.frame >= 0;
  });
}

// What every accepted sheet promises its readers: no more than a disc holds,
// tracks numbered in order, each with its start, every index in a file, and
// every notice naming its line.
bool Consistent(const CueParseResult& result) {
  const CueSheet& sheet = result.sheet;
  if (sheet.tracks.empty() || sheet.tracks.size() > 99 || sheet.files.size() > 99) return false;
  if (!std::all_of(result.notices.begin(), result.notices.end(), NamesItsLine)) return false;
  if (sheet.finalDataTrack && !IndexesInFiles(sheet, *sheet.finalDataTrack)) return false;
  for (std::size_t i = 0; i < sheet.tracks.size(); ++i) {
    const CueTrack& track = sheet.tracks[i];
    if (i > 0 && track.number != sheet.tracks[i - 1].number + 1) return false;
    if (!IndexesInFiles(sheet, track)) return false;
    const bool started = std::any_of(track.indexes.begin(), track.indexes.end(),
                                     [](const CueIndex& index) { return index.number == 1; });
    if (!started || track.number > 99) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CueParseResult result = ParseCueSheet(bytes);
  if (result.Ok() ? !Consistent(result) : !NamesItsLine(result.error)) std::abort();
  if (DecodeText(bytes).encoding.empty()) std::abort();
  return 0;
}
