/*
 * Overlays a text file's lines on a disc's track rows, line n on track n. ReadTrackList loads the
 * file whole and hands its text to ParseTrackList, which checks each line before typing it over
 * its row. A read failure returns the rows untouched, whereas a refused line leaves the earlier
 * lines already applied, so callers must look at error first.
 */
#include "cli/track_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "language/translated.h"
#include "platform/code_page.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// iconv stops at the first byte that is not UTF-8.
bool IsValidUtf8(const std::string& text) { return ConvertCodePage(text, "UTF-8", "UTF-8") == text; }

void TypeOver(ConversionInput::Track& track, const std::string& line) {
  const std::size_t tab = line.find('\t');
  const std::string title = line.substr(0, tab);
  // Only the first tab separates: "A\tB\tC" gives title "A" and singer "B\tC". Without a tab the
  // whole line is the title.
  const std::string singer = tab == std::string::npos ? std::string() : line.substr(tab + 1);
  if (!title.empty()) track.title = title;
  if (!singer.empty()) track.singer = singer;
}

// The whole file, or why it cannot be had. A pipe (--tracks <(...)) reads
// as well as a file.
std::string ReadWhole(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Substituted(Translated("TrackList", "cannot read the tracks file '%1': %2"), {path, std::strerror(errno)});
    return {};
  }
  std::string text;
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = Substituted(Translated("TrackList", "cannot read the tracks file '%1': %2"), {path, std::strerror(errno)});
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
    // Checked after each block, so the text overshoots the limit by at most one block, even from
    // an endless pipe.
    if (text.size() > kMaxTrackFileBytes) {
      error = Substituted(Translated("TrackList", "the tracks file '%1' is larger than %2 bytes"), {path, std::to_string(kMaxTrackFileBytes)});
      break;
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

TrackList ParseTrackList(const std::string& text, const std::string& name,
                         std::vector<ConversionInput::Track> rows) {
  TrackList list;
  // Counted before the rows are moved away.
  const int trackCount = static_cast<int>(rows.size());
  list.tracks = std::move(rows);
  std::size_t at = text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0;
  int lineNumber = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the text's end; at then passes the size and the loop
    // stops. "A\nB" and "A\nB\n" both count two lines.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::string where = name + ":" + std::to_string(++lineNumber) + ": ";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxTrackLineBytes) {
      list.error = where + Substituted(Translated("TrackList", "longer than %1 bytes"), {std::to_string(kMaxTrackLineBytes)});
      return list;
    }
    if (!IsValidUtf8(line)) {
      list.error = where + Translated("TrackList", "not UTF-8 text");
      return list;
    }
    // Lines beyond the last track are still checked above, so a bad one there refuses the file
    // too. A blank line uses up its number and leaves its row alone.
    if (lineNumber <= trackCount) TypeOver(list.tracks[static_cast<std::size_t>(lineNumber - 1)], line);
  }
  if (lineNumber > trackCount) {
    list.warning = name + " has " + std::to_string(lineNumber) + " lines for " + std::to_string(trackCount) +
                   " tracks: the lines after " + std::to_string(trackCount) + " are not used";
  }
  return list;
}

TrackList ReadTrackList(const std::string& path, std::vector<ConversionInput::Track> rows) {
  if (path.empty()) return TrackList{std::move(rows), {}, {}};
  std::string error;
  const std::string text = ReadWhole(path, error);
  if (!error.empty()) return TrackList{std::move(rows), error, {}};
  return ParseTrackList(text, path, std::move(rows));
}
