#pragma once

#include <memory>
#include <string>

#include "core/hidden_audio.h"
#include "core/read_settings.h"
#include "core/rip_run.h"
#include "core/start_conversion.h"

// The audio before the first track, kept as "00 <album> (hidden)<ext>" in
// the album folder when it holds sound for at least a second: read and
// encoded as a run of its own once the disc's tracks are done, with the
// album's tags and track number 0, none of track 1's codes.
class HiddenTrackRip {
 public:
  struct Outcome {
    HiddenAudio found = HiddenAudio::None;
    std::string file;    // the output path, when the audio was ripped
    TrackStatus status;  // of that rip
  };

  // Null where nothing comes before the disc's first track.
  static std::unique_ptr<HiddenTrackRip> For(CCdDrive& disc, const ConversionInput& input, const ConversionPlan& plan,
                                             const ReadSettings& settings);

  HiddenTrackRip(CCdDrive& disc, std::unique_ptr<CCdDrive> stretch, CTrackJob job, const OutputFormatRow& format,
                 const std::string& tempFolderBase);
  HiddenTrackRip(const HiddenTrackRip&) = delete;
  HiddenTrackRip& operator=(const HiddenTrackRip&) = delete;

  // Finds out what the stretch holds and rips it when that is sound; on the
  // caller's thread, with the disc read by nothing else. Once only.
  Outcome Run();
  // As RipRun's: lock-free, and one asked for before Run holds.
  void RequestStop() { m_rip.RequestStop(); }

 private:
  CCdDrive& m_disc;
  std::unique_ptr<CCdDrive> m_stretch;
  CTrackJob m_job;
  const OutputFormatRow& m_format;
  RipRun m_rip;  // of m_stretch
};
