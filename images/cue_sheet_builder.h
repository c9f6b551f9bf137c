#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "images/cue_line.h"
#include "images/cue_sheet.h"

// Builds a CueSheet line by line. Read and Finish answer a refusal's
// message, which names its line, or nothing; what is dropped rather than
// refused is told in Notices, each naming its line too.
class CueSheetBuilder {
 public:
  // cueFolder: where FILE names are looked for, so that a data track whose
  // file is absent can be left out; empty: only a data track without a FILE
  // line or in an .iso file is known to have no data here.
  explicit CueSheetBuilder(std::filesystem::path cueFolder) : m_cueFolder(std::move(cueFolder)) {}

  std::string Read(const CueLine& line);
  std::string Finish(int lastLine);

  CueSheet Take() { return std::move(m_sheet); }
  const std::vector<std::string>& Notices() const { return m_notices; }

 private:
  // A sub-index kept in the current file, which a later track's start may
  // still show to be out of order.
  struct SubIndex {
    std::size_t track;
    int number;
    std::int64_t frame;
    int line;
  };

  std::string ReasonToRefuse(const CueLine& line);
  CueTrack* CurrentTrack() { return m_sheet.tracks.empty() ? nullptr : &m_sheet.tracks.back(); }
  bool InLeadingDataTrack() const { return !m_sheet.tracks.empty() && m_sheet.tracks.size() <= m_leadingDataTracks; }

  std::string ReadFile(const CueLine& line);
  std::string ReadTrack(const CueLine& line);
  std::string TrackNumberError(int& number, const std::string& word);
  std::string ReadIndex(const CueLine& line);
  std::string ReadStart(CueTrack& track, const CueIndex& index);
  void ReadSubIndex(const CueIndex& index, int line);
  void DropSubIndexesAfter(std::int64_t frame);
  std::string WrongIndexNumber(int number) const;
  bool StartsWhereLastTrackStarts(const CueIndex& start) const;
  std::string ReadGap(const CueLine& line);
  void ReadText(const CueLine& line);
  void ReadRemark(const CueLine& line);
  void ReadCatalog(const CueLine& line);
  void ReadIsrc(const CueLine& line);
  void ReadFlags(const CueLine& line);

  bool HoldsNoAudio(std::size_t file) const;
  void MarkLeadingDataTrack();
  void LeaveOutLeadingDataTracks();
  void LeaveOutFinalDataTrack();
  void RemoveDataFiles();
  void NumberDiscs();
  std::string MissingStartOfLastTrack() const;
  std::string MissingStartOfAnyTrack() const;

  std::filesystem::path m_cueFolder;
  CueSheet m_sheet;
  std::vector<std::string> m_notices;
  std::optional<std::int64_t> m_lastStartInFile;  // INDEX 00 or 01
  std::vector<SubIndex> m_subIndexesInFile;       // kept since the last start in the current file
  int m_lastIndexNumber = -1;                     // of the current track; -1 before its first INDEX
  bool m_fileSinceTrack = false;
  bool m_numbersRestart = false;
  int m_numberOffset = 0;  // added to the sheet's numbers once they restart
  std::size_t m_leadingDataTracks = 0;  // data tracks before any audio whose data is absent
  std::vector<bool> m_dataFiles;        // per file: holds only a left-out data track's data
};
