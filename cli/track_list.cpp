#include "cli/track_list.h"

#include <fstream>

#include "platform/code_page.h"

namespace {

// iconv stops at the first byte that is not UTF-8.
bool IsValidUtf8(const std::string& text) { return ConvertCodePage(text, "UTF-8", "UTF-8") == text; }

void TypeOver(ConversionInput::Track& track, const std::string& line) {
  const std::size_t tab = line.find('\t');
  const std::string title = line.substr(0, tab);
  const std::string singer = tab == std::string::npos ? std::string() : line.substr(tab + 1);
  if (!title.empty()) track.title = title;
  if (!singer.empty()) track.singer = singer;
}

}  // namespace

TrackList ReadTrackList(const std::string& path, std::vector<ConversionInput::Track> rows) {
  TrackList list;
  const int trackCount = static_cast<int>(rows.size());
  list.tracks = std::move(rows);
  if (path.empty()) return list;

  std::ifstream file(path, std::ios::binary);
  if (!file) {
    list.error = "cannot read the tracks file '" + path + "'";
    return list;
  }
  int lineNumber = 0;
  for (std::string line; std::getline(file, line);) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!IsValidUtf8(line)) {
      list.error = path + ":" + std::to_string(lineNumber) + ": not UTF-8 text";
      return list;
    }
    if (lineNumber <= trackCount) TypeOver(list.tracks[static_cast<std::size_t>(lineNumber - 1)], line);
  }
  if (lineNumber > trackCount) {
    list.warning = path + " has " + std::to_string(lineNumber) + " lines for " + std::to_string(trackCount) +
                   " tracks: the lines after " + std::to_string(trackCount) + " are not used";
  }
  return list;
}
