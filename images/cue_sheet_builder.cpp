#include "images/cue_sheet_builder.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "images/cue_file_resolver.h"
#include "images/disc_number_in_name.h"
#include "language/translated.h"

namespace {

// What one disc can hold: track numbers run to 99, and no track needs more
// than one file of its own.
constexpr std::size_t kMostTracks = 99;

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

bool NamesAnIsoFile(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.ends_with(".iso");
}

std::string MissingStart(const CueTrack& track) {
  if (FindCueIndex(track, 1) != nullptr) return {};
  return CueLineMessage(track.sheetLine, Substituted(Translated("CueSheet", "音轨 %1 没有 INDEX 01"), {TwoDigits(track.number)}));
}

}  // namespace

std::string CueSheetBuilder::Read(const CueLine& line) {
  if (line.keyword == "TRACK") {
    if (std::string missing = MissingStartOfLastTrack(); !missing.empty()) return missing;
  }
  const std::string reason = ReasonToRefuse(line);
  return reason.empty() ? reason : CueLineMessage(line.number, reason);
}

std::string CueSheetBuilder::Finish(int lastLine) {
  if (m_sheet.tracks.empty()) return CueLineMessage(lastLine, Translated("CueSheet", "整个CUE中没有音轨（TRACK）"));
  LeaveOutLeadingDataTracks();
  LeaveOutFinalDataTrack();
  if (std::string missing = MissingStartOfAnyTrack(); !missing.empty()) return missing;
  RemoveDataFiles();
  if (m_numbersRestart) NumberDiscs();
  return {};
}

std::string CueSheetBuilder::ReasonToRefuse(const CueLine& line) {
  if (line.keyword == "FILE") return ReadFile(line);
  if (line.keyword == "TRACK") return ReadTrack(line);
  if (line.keyword == "INDEX") return ReadIndex(line);
  if (line.keyword == "PREGAP" || line.keyword == "POSTGAP") return ReadGap(line);
  if (line.keyword == "TITLE" || line.keyword == "PERFORMER" || line.keyword == "SONGWRITER") ReadText(line);
  if (line.keyword == "REM") ReadRemark(line);
  if (line.keyword == "CATALOG") ReadCatalog(line);
  if (line.keyword == "ISRC") ReadIsrc(line);
  if (line.keyword == "FLAGS") ReadFlags(line);
  // CDTEXTFILE and what no player knows change nothing we read.
  return {};
}

std::string CueSheetBuilder::ReadFile(const CueLine& line) {
  CueFileArguments arguments = ParseCueFileArguments(line.rest);
  if (arguments.name.empty()) return Translated("CueSheet", "FILE 缺少文件名");
  if (m_sheet.files.size() == kMostTracks) return Translated("CueSheet", "FILE 超过 99 个：一张CD最多有 99 个音轨");
  m_sheet.files.push_back({std::move(arguments.name), std::move(arguments.type), line.number});
  m_dataFiles.push_back(false);
  m_lastStartInFile.reset();
  m_subIndexesInFile.clear();
  m_fileSinceTrack = true;
  return {};
}

std::string CueSheetBuilder::ReadTrack(const CueLine& line) {
  const std::vector<std::string> words = CueWords(line.rest);
  if (words.empty()) return Translated("CueSheet", "TRACK 缺少音轨号");
  const std::optional<int> parsed = ParseCueNumber(words[0], 2);
  if (!parsed || *parsed < 1) return Substituted(Translated("CueSheet", "TRACK 的音轨号无效：%1"), {words[0]});
  if (words.size() < 2) return Translated("CueSheet", "TRACK 缺少类型（如 AUDIO）");
  int number = *parsed;
  if (std::string error = TrackNumberError(number, words[0]); !error.empty()) return error;
  CueTrack track;
  track.number = number;
  std::string mode = words[1];
  std::transform(mode.begin(), mode.end(), mode.begin(), [](unsigned char c) { return std::toupper(c); });
  track.isAudio = mode == "AUDIO";
  track.sheetLine = line.number;
  m_sheet.tracks.push_back(std::move(track));
  m_lastIndexNumber = -1;
  m_fileSinceTrack = false;
  MarkLeadingDataTrack();
  return {};
}

// Numbers that start again at 01 in a new FILE (sides of a record, discs of
// a set in one sheet) run on from the track before.
std::string CueSheetBuilder::TrackNumberError(int& number, const std::string& word) {
  const CueTrack* previous = CurrentTrack();
  if (previous == nullptr) return {};
  if (number == 1 && m_fileSinceTrack && number + m_numberOffset != previous->number + 1) {
    m_numberOffset = previous->number;
    m_numbersRestart = true;
  }
  if (number + m_numberOffset != previous->number + 1) {
    return Substituted(Translated("CueSheet", "音轨号应为 %1，却是 %2"), {TwoDigits(previous->number + 1 - m_numberOffset), word});
  }
  number += m_numberOffset;
  if (number > static_cast<int>(kMostTracks)) return Translated("CueSheet", "音轨超过 99 个：一张CD最多有 99 个音轨");
  return {};
}

std::string CueSheetBuilder::ReadIndex(const CueLine& line) {
  CueTrack* track = CurrentTrack();
  if (track == nullptr) return Translated("CueSheet", "INDEX 不在任何 TRACK 之内");
  const std::vector<std::string> words = CueWords(line.rest);
  if (words.empty()) return Translated("CueSheet", "INDEX 缺少编号");
  const std::optional<int> number = ParseCueNumber(words[0], 2);
  if (!number) return Substituted(Translated("CueSheet", "INDEX 的编号无效：%1"), {words[0]});
  if (words.size() < 2) return Translated("CueSheet", "INDEX 缺少时间");
  const std::optional<std::int64_t> frame = ParseCueTime(words[1]);
  if (!frame) return Substituted(Translated("CueSheet", "时间格式无效：%1（应为 分:秒:帧）"), {words[1]});
  if (std::string wrong = WrongIndexNumber(*number); !wrong.empty()) return wrong;
  m_lastIndexNumber = *number;
  const CueIndex index{*number, m_sheet.files.empty() ? 0 : m_sheet.files.size() - 1, *frame};
  // A data track that may be left out has no file here for its times to be in.
  if (InLeadingDataTrack()) {
    track->indexes.push_back(index);
    return {};
  }
  if (*number <= 1) return ReadStart(*track, index);
  ReadSubIndex(index, line.number);
  return {};
}

// INDEX 00 and 01 place the tracks: their times may not run backwards.
std::string CueSheetBuilder::ReadStart(CueTrack& track, const CueIndex& index) {
  if (m_lastStartInFile && index.frame < *m_lastStartInFile) return Translated("CueSheet", "INDEX 时间早于同一文件中的前一个 INDEX");
  if (index.number == 1 && StartsWhereLastTrackStarts(index)) return Translated("CueSheet", "音轨长度为零：与前一音轨的 INDEX 01 相同");
  DropSubIndexesAfter(index.frame);
  track.indexes.push_back(index);
  m_lastStartInFile = index.frame;
  return {};
}

// Further indexes only mark points inside a track: one out of order costs
// that mark, not the album.
void CueSheetBuilder::ReadSubIndex(const CueIndex& index, int line) {
  const std::optional<std::int64_t> last =
      m_subIndexesInFile.empty() ? m_lastStartInFile : m_subIndexesInFile.back().frame;
  if (last && index.frame < *last) {
    m_notices.push_back(CueLineMessage(line, Substituted(Translated("CueSheet", "INDEX %1 早于它前面的 INDEX，已忽略"), {TwoDigits(index.number)})));
    return;
  }
  m_sheet.tracks.back().indexes.push_back(index);
  m_subIndexesInFile.push_back({m_sheet.tracks.size() - 1, index.number, index.frame, line});
}

void CueSheetBuilder::DropSubIndexesAfter(std::int64_t frame) {
  for (const SubIndex& sub : m_subIndexesInFile) {
    if (sub.frame <= frame) continue;
    std::erase_if(m_sheet.tracks[sub.track].indexes, [&](const CueIndex& index) { return index.number == sub.number; });
    m_notices.push_back(CueLineMessage(sub.line, Substituted(Translated("CueSheet", "INDEX %1 晚于下一音轨的开始，已忽略"), {TwoDigits(sub.number)})));
  }
  m_subIndexesInFile.clear();
}

std::string CueSheetBuilder::WrongIndexNumber(int number) const {
  if (m_lastIndexNumber < 0) return number <= 1 ? std::string() : Translated("CueSheet", "音轨的第一个 INDEX 应为 00 或 01");
  const int expected = m_lastIndexNumber + 1;
  return number == expected ? std::string() : Substituted(Translated("CueSheet", "INDEX 应为 %1，却是 %2"), {TwoDigits(expected), TwoDigits(number)});
}

bool CueSheetBuilder::StartsWhereLastTrackStarts(const CueIndex& start) const {
  if (m_sheet.tracks.size() < 2) return false;
  const CueIndex* previous = FindCueIndex(m_sheet.tracks[m_sheet.tracks.size() - 2], 1);
  return previous != nullptr && previous->file == start.file && previous->frame == start.frame;
}

std::string CueSheetBuilder::ReadGap(const CueLine& line) {
  CueTrack* track = CurrentTrack();
  if (track == nullptr) return Substituted(Translated("CueSheet", "%1 不在任何 TRACK 之内"), {line.keyword});
  const std::vector<std::string> words = CueWords(line.rest);
  const std::optional<std::int64_t> frames = words.empty() ? std::nullopt : ParseCueTime(words[0]);
  if (!frames) return Substituted(Translated("CueSheet", "%1 的时间无效（应为 分:秒:帧）"), {line.keyword});
  (line.keyword == "PREGAP" ? track->pregapFrames : track->postgapFrames) = *frames;
  return {};
}

void CueSheetBuilder::ReadText(const CueLine& line) {
  CueText& text = CurrentTrack() ? CurrentTrack()->text : m_sheet.disc;
  std::string& field = line.keyword == "TITLE"       ? text.title
                       : line.keyword == "PERFORMER" ? text.performer
                                                     : text.songwriter;
  field = CueValue(line.rest);
}

// REM lines before the first track carry the disc's genre, date, comment
// and disc id; any other remark is only a remark.
void CueSheetBuilder::ReadRemark(const CueLine& line) {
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
void CueSheetBuilder::ReadCatalog(const CueLine& line) {
  const std::string value = CueValue(line.rest);
  const bool digits = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
  if (m_sheet.catalog.empty() && CurrentTrack() == nullptr && value.size() == 13 && digits) m_sheet.catalog = value;
}

void CueSheetBuilder::ReadFlags(const CueLine& line) {
  CueTrack* track = CurrentTrack();
  std::istringstream words{std::string(line.rest)};
  std::string word;
  while (track && words >> word) {
    if (word == "PRE") track->preEmphasis = true;
  }
}

void CueSheetBuilder::ReadIsrc(const CueLine& line) {
  CueTrack* track = CurrentTrack();
  std::string value = CueValue(line.rest);
  std::erase(value, '-');
  const bool alphanumeric = std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isalnum(c); });
  if (track && track->isrc.empty() && track->indexes.empty() && value.size() == 12 && alphanumeric) {
    track->isrc = value;
  }
}

// A data track's data is not here when its file is an .iso image, which is
// never audio, or is not in the folder under its own name.
bool CueSheetBuilder::HoldsNoAudio(std::size_t file) const {
  if (file >= m_sheet.files.size()) return true;  // the sheet names no file for it
  const std::string& name = m_sheet.files[file].name;
  return NamesAnIsoFile(name) || (!m_cueFolder.empty() && !HasCueDataFile(m_cueFolder, name));
}

// An Enhanced CD ripped with its data track first names a data file that
// is absent, or none at all: the audio starts with the track after it.
void CueSheetBuilder::MarkLeadingDataTrack() {
  if (m_sheet.tracks.back().isAudio || m_leadingDataTracks + 1 != m_sheet.tracks.size()) return;
  const std::size_t file = m_sheet.files.empty() ? 0 : m_sheet.files.size() - 1;
  if (!HoldsNoAudio(file)) return;
  ++m_leadingDataTracks;
  if (!m_sheet.files.empty()) m_dataFiles.back() = true;
}

// A sheet of data tracks alone stays as it is: there is no audio to start
// with, and the files it names are looked for as usual.
void CueSheetBuilder::LeaveOutLeadingDataTracks() {
  if (m_leadingDataTracks == m_sheet.tracks.size()) m_dataFiles.assign(m_dataFiles.size(), false);
  if (m_leadingDataTracks == 0 || m_leadingDataTracks == m_sheet.tracks.size()) {
    m_leadingDataTracks = 0;
    return;
  }
  const auto end = m_sheet.tracks.begin() + static_cast<std::ptrdiff_t>(m_leadingDataTracks);
  for (auto track = m_sheet.tracks.begin(); track != end; ++track) {
    m_notices.push_back(CueLineMessage(track->sheetLine, Substituted(Translated("CueSheet", "音轨 %1 是数据轨，已跳过"), {TwoDigits(track->number)})));
  }
  m_sheet.tracks.erase(m_sheet.tracks.begin(), end);
  m_leadingDataTracks = 0;
}

// A rip of an Enhanced CD ends in its data track, with only an INDEX 00 or
// with its INDEX 01 in a data file that is absent: it is left out rather
// than refused, and its INDEX 00 ends the audio before it.
void CueSheetBuilder::LeaveOutFinalDataTrack() {
  const auto isAudio = [](const CueTrack& track) { return track.isAudio; };
  if (m_sheet.tracks.back().isAudio || std::none_of(m_sheet.tracks.begin(), m_sheet.tracks.end(), isAudio)) return;
  CueTrack track = m_sheet.tracks.back();
  const CueIndex* start = FindCueIndex(track, 1);
  if (start != nullptr && !HoldsNoAudio(start->file)) return;
  if (start != nullptr && start->file < m_dataFiles.size()) m_dataFiles[start->file] = true;
  m_sheet.tracks.pop_back();
  const CueIndex* pregap = FindCueIndex(track, 0);
  if (pregap == nullptr || pregap->file >= m_sheet.files.size() || (start && pregap->file == start->file)) return;
  track.indexes = {*pregap};
  m_sheet.finalDataTrack = std::move(track);
}

// The files of data tracks left out, unless an audio track's INDEX lies in
// one, are no longer the sheet's.
void CueSheetBuilder::RemoveDataFiles() {
  std::vector<bool> removed = m_dataFiles;
  for (const CueTrack& track : m_sheet.tracks) {
    for (const CueIndex& index : track.indexes) {
      if (index.file < removed.size()) removed[index.file] = false;
    }
  }
  std::vector<std::size_t> renumbered(m_sheet.files.size());
  std::vector<CueFile> kept;
  for (std::size_t f = 0; f < m_sheet.files.size(); ++f) {
    renumbered[f] = kept.size();
    if (!removed[f]) kept.push_back(std::move(m_sheet.files[f]));
  }
  m_sheet.files = std::move(kept);
  auto renumber = [&](CueTrack& track) {
    for (CueIndex& index : track.indexes) index.file = index.file < renumbered.size() ? renumbered[index.file] : 0;
  };
  std::for_each(m_sheet.tracks.begin(), m_sheet.tracks.end(), renumber);
  if (m_sheet.finalDataTrack) renumber(*m_sheet.finalDataTrack);
}

void CueSheetBuilder::NumberDiscs() {
  for (CueTrack& track : m_sheet.tracks) {
    const CueIndex* start = FindCueIndex(track, 1);
    if (start != nullptr && start->file < m_sheet.files.size()) {
      track.discNumber = DiscNumberInName(m_sheet.files[start->file].name);
    }
  }
}

std::string CueSheetBuilder::MissingStartOfLastTrack() const {
  if (m_sheet.tracks.empty() || InLeadingDataTrack()) return {};
  return MissingStart(m_sheet.tracks.back());
}

// Leading data tracks were not held to their start while they might be left
// out; a sheet of data tracks alone keeps them, so each is checked at its end.
std::string CueSheetBuilder::MissingStartOfAnyTrack() const {
  for (const CueTrack& track : m_sheet.tracks) {
    if (std::string missing = MissingStart(track); !missing.empty()) return missing;
  }
  return {};
}
