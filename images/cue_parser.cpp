#include "images/cue_parser.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "images/cue_file_resolver.h"
#include "images/cue_line.h"
#include "images/text_decoder.h"

namespace {

std::string LineMessage(int line, const std::string& reason) {
  return "CUE 第 " + std::to_string(line) + " 行：" + reason;
}

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

// Builds a CueSheet line by line. Read and Finish answer a refusal's
// message, or nothing.
class CueSheetBuilder {
 public:
  std::string Read(const CueLine& line) {
    if (line.keyword == "TRACK") {
      if (std::string missing = MissingStartOfLastTrack(); !missing.empty()) return missing;
    }
    const std::string reason = ReasonToRefuse(line);
    return reason.empty() ? reason : LineMessage(line.number, reason);
  }

  std::string Finish(int lastLine) {
    DropUnstartedFinalDataTrack();
    if (m_sheet.tracks.empty()) return LineMessage(lastLine, "整个CUE中没有音轨（TRACK）");
    return MissingStartOfLastTrack();
  }

  CueSheet Take() { return std::move(m_sheet); }

 private:
  std::string ReasonToRefuse(const CueLine& line) {
    if (line.keyword == "FILE") return ReadFile(line);
    if (line.keyword == "TRACK") return ReadTrack(line);
    if (line.keyword == "INDEX") return ReadIndex(line);
    if (line.keyword == "PREGAP" || line.keyword == "POSTGAP") return ReadGap(line);
    if (line.keyword == "TITLE" || line.keyword == "PERFORMER" || line.keyword == "SONGWRITER") ReadText(line);
    if (line.keyword == "REM") ReadRemark(line);
    if (line.keyword == "CATALOG") ReadCatalog(line);
    if (line.keyword == "ISRC") ReadIsrc(line);
    // FLAGS, CDTEXTFILE and what no player knows change nothing we read.
    return {};
  }

  CueTrack* CurrentTrack() { return m_sheet.tracks.empty() ? nullptr : &m_sheet.tracks.back(); }

  std::string ReadFile(const CueLine& line) {
    CueFileArguments arguments = ParseCueFileArguments(line.rest);
    if (arguments.name.empty()) return "FILE 缺少文件名";
    m_sheet.files.push_back({std::move(arguments.name), std::move(arguments.type)});
    m_lastFrameInFile.reset();
    return {};
  }

  std::string ReadTrack(const CueLine& line) {
    const std::vector<std::string> words = CueWords(line.rest);
    if (words.empty()) return "TRACK 缺少音轨号";
    const std::optional<int> number = ParseCueNumber(words[0], 2);
    if (!number || *number < 1) return "TRACK 的音轨号无效：" + words[0];
    if (words.size() < 2) return "TRACK 缺少类型（如 AUDIO）";
    if (const CueTrack* previous = CurrentTrack(); previous && *number != previous->number + 1) {
      return "音轨号应为 " + TwoDigits(previous->number + 1) + "，却是 " + words[0];
    }
    CueTrack track;
    track.number = *number;
    std::string mode = words[1];
    std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return std::toupper(c); });
    track.isAudio = mode == "AUDIO";
    track.sheetLine = line.number;
    m_sheet.tracks.push_back(std::move(track));
    return {};
  }

  std::string ReadIndex(const CueLine& line) {
    CueTrack* track = CurrentTrack();
    if (track == nullptr) return "INDEX 不在任何 TRACK 之内";
    const std::vector<std::string> words = CueWords(line.rest);
    if (words.empty()) return "INDEX 缺少编号";
    const std::optional<int> number = ParseCueNumber(words[0], 2);
    if (!number) return "INDEX 的编号无效：" + words[0];
    if (words.size() < 2) return "INDEX 缺少时间";
    const std::optional<std::int64_t> frame = ParseCueTime(words[1]);
    if (!frame) return "时间格式无效：" + words[1] + "（应为 分:秒:帧）";
    if (std::string wrong = WrongIndexNumber(*track, *number); !wrong.empty()) return wrong;
    if (m_lastFrameInFile && *frame < *m_lastFrameInFile) return "INDEX 时间早于同一文件中的前一个 INDEX";
    const CueIndex index{*number, m_sheet.files.empty() ? 0 : m_sheet.files.size() - 1, *frame};
    if (*number == 1 && StartsWhereLastTrackStarts(index)) return "音轨长度为零：与前一音轨的 INDEX 01 相同";
    track->indexes.push_back(index);
    m_lastFrameInFile = *frame;
    return {};
  }

  static std::string WrongIndexNumber(const CueTrack& track, int number) {
    if (track.indexes.empty()) return number <= 1 ? std::string() : "音轨的第一个 INDEX 应为 00 或 01";
    const int expected = track.indexes.back().number + 1;
    return number == expected ? std::string() : "INDEX 应为 " + TwoDigits(expected) + "，却是 " + TwoDigits(number);
  }

  bool StartsWhereLastTrackStarts(const CueIndex& start) const {
    if (m_sheet.tracks.size() < 2) return false;
    const std::vector<CueIndex>& previous = m_sheet.tracks[m_sheet.tracks.size() - 2].indexes;
    return std::any_of(previous.begin(), previous.end(), [&](const CueIndex& index) {
      return index.number == 1 && index.file == start.file && index.frame == start.frame;
    });
  }

  std::string ReadGap(const CueLine& line) {
    CueTrack* track = CurrentTrack();
    if (track == nullptr) return line.keyword + " 不在任何 TRACK 之内";
    const std::vector<std::string> words = CueWords(line.rest);
    const std::optional<std::int64_t> frames = words.empty() ? std::nullopt : ParseCueTime(words[0]);
    if (!frames) return line.keyword + " 的时间无效（应为 分:秒:帧）";
    (line.keyword == "PREGAP" ? track->pregapFrames : track->postgapFrames) = *frames;
    return {};
  }

  void ReadText(const CueLine& line) {
    CueText& text = CurrentTrack() ? CurrentTrack()->text : m_sheet.disc;
    std::string& field = line.keyword == "TITLE"       ? text.title
                         : line.keyword == "PERFORMER" ? text.performer
                                                       : text.songwriter;
    field = CueValue(line.rest);
  }

  // REM lines before the first track carry the disc's genre, date, comment
  // and disc id; any other remark is only a remark.
  void ReadRemark(const CueLine& line) {
    if (CurrentTrack() != nullptr) return;
    const CueLine remark = ParseCueLine(line.number, line.rest);
    std::string* field = remark.keyword == "GENRE"     ? &m_sheet.genre
                         : remark.keyword == "DATE"    ? &m_sheet.date
                         : remark.keyword == "COMMENT" ? &m_sheet.comment
                         : remark.keyword == "DISCID"  ? &m_sheet.discId
                                                       : nullptr;
    if (field != nullptr) *field = CueValue(remark.rest);
  }

  // A malformed or repeated catalogue number or ISRC is dropped rather than
  // refused: it costs the user that field, not the album.
  void ReadCatalog(const CueLine& line) {
    const std::string value = CueValue(line.rest);
    const bool digits = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
    if (m_sheet.catalog.empty() && CurrentTrack() == nullptr && value.size() == 13 && digits) m_sheet.catalog = value;
  }

  void ReadIsrc(const CueLine& line) {
    CueTrack* track = CurrentTrack();
    std::string value = CueValue(line.rest);
    std::erase(value, '-');
    const bool alphanumeric = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isalnum(c); });
    if (track && track->isrc.empty() && track->indexes.empty() && value.size() == 12 && alphanumeric) {
      track->isrc = value;
    }
  }

  // A rip of an Enhanced CD ends in its data track with only an INDEX 00:
  // nothing of it is in the files, so it is left out rather than refused.
  void DropUnstartedFinalDataTrack() {
    if (m_sheet.tracks.size() > 1 && !m_sheet.tracks.back().isAudio && !MissingStartOfLastTrack().empty()) {
      m_sheet.tracks.pop_back();
    }
  }

  std::string MissingStartOfLastTrack() const {
    if (m_sheet.tracks.empty()) return {};
    const CueTrack& track = m_sheet.tracks.back();
    const bool started = std::any_of(track.indexes.begin(), track.indexes.end(),
                                     [](const CueIndex& index) { return index.number == 1; });
    if (started) return {};
    return LineMessage(track.sheetLine, "音轨 " + TwoDigits(track.number) + " 没有 INDEX 01");
  }

  CueSheet m_sheet;
  std::optional<std::int64_t> m_lastFrameInFile;
};

int CountExistingFiles(std::string_view text, const std::filesystem::path& cueFolder) {
  int count = 0;
  for (const CueLine& line : SplitCueLines(text)) {
    if (line.keyword == "FILE" && FindCueFile(cueFolder, ParseCueFileArguments(line.rest).name).Ok()) ++count;
  }
  return count;
}

}  // namespace

CueParseResult ParseCueSheet(std::string_view bytes, const CueParseOptions& options) {
  TextDecodeOptions decodeOptions{options.forcedEncoding, {}};
  if (!options.cueFolder.empty()) {
    decodeOptions.countExistingFiles = [&](std::string_view text) { return CountExistingFiles(text, options.cueFolder); };
  }
  DecodedText text = DecodeText(bytes, decodeOptions);
  CueParseResult result;
  result.encoding = text.encoding;
  CueSheetBuilder builder;
  const std::vector<CueLine> lines = SplitCueLines(text.utf8);
  for (const CueLine& line : lines) {
    result.error = builder.Read(line);
    if (!result.Ok()) return result;
  }
  result.error = builder.Finish(lines.empty() ? 1 : lines.back().number);
  if (result.Ok()) result.sheet = builder.Take();
  return result;
}
