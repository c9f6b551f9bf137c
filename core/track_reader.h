#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/cd_drive.h"
#include "core/drive_stream.h"
#include "core/read_settings.h"
#include "core/track_read_report.h"

// Reads the audio tracks of one run from the open drive as its settings
// say: in a burst or securely, the drive's read offset corrected (a track
// takes its first and last samples from the tracks beside it; only what
// lies beyond the audio's first and last sectors is silence), and in
// test-and-copy mode each track read twice with every sector compared.
//
// One track at a time: BeginTrack, Read until the track is whole, EndTrack.
class TrackReader {
 public:
  TrackReader(CCdDrive& drive, const ReadSettings& settings);
  // Reads the drive's tracks through burstReader (a reader of its own,
  // CCdDrive::OpenAnotherBurstReader) rather than through the drive.
  TrackReader(CCdDrive& drive, const ReadSettings& settings, std::unique_ptr<SectorReader> burstReader);

  // In test-and-copy mode reads the whole track once first; false when
  // stopRequested said to stop during that read.
  bool BeginTrack(int track, const std::function<bool()>& stopRequested);
  // The track's next sectors, counted from where the last read ended.
  void Read(std::uint8_t* buffer, int sectors);
  // What reading the track found. A sector in silencedSectors failed it.
  TrackReadReport EndTrack();

  // The drive's own samples, no offset applied: what a search for the
  // offset starts from.
  void ReadDriveSamples(std::int64_t firstSample, std::uint8_t* buffer, std::int64_t samples) {
    m_stream->Read(firstSample, buffer, samples);
  }

 private:
  void StartStream();
  std::int64_t DriveSample(std::int64_t trackSector) const;
  void TestRead(std::uint8_t* buffer, int sectors);
  void CompareWithTestRead(std::uint8_t* sector, int trackSector);

  CCdDrive& m_drive;
  ReadSettings m_settings;
  std::unique_ptr<SectorReader> m_reader;
  SectorReadLog m_log;
  std::unique_ptr<DriveStream> m_stream;

  int m_firstSector = 0;  // of the track being read
  int m_sectorCount = 0;
  int m_nextSector = 0;   // within the track
  std::vector<std::uint32_t> m_testCrcs;  // of each sector's test read
  std::uint32_t m_testCrc = 0;
  std::vector<int> m_comparedAgain;       // sectors the copy read differed in
  std::vector<int> m_neverSettled;
};
