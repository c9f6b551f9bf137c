#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/track_status.h"
#include "verify/rip_log_facts.h"
#include "verify/ctdb_verdict.h"
#include "verify/track_checksums.h"
#include "verify/track_verdict.h"

// What a run did, once it has ended: the one record that the command
// line's summary, the dialog's grid and the rip log all read.
struct ConversionReport {
  struct Track {
    // The output file of each format, in the request's order; empty where
    // the title names none.
    std::vector<std::string> files;
    // Done, Skipped (a data track) or Failed with its reason; a track
    // reported done whose file is not there failed on its output file.
    TrackStatus outcome;
    std::string failureText;  // the tag writer's own words, when it gave any
    TrackVerdict verdict;
    std::optional<TrackChecksums> checksums;
    std::optional<int> peak;  // 0 to PeakLevels::kFullScale, when read whole
    RipReadFacts::Track read;
    std::string lyricsFile;  // when lyrics were asked for and found
    bool preEmphasis = false;  // flagged on the disc
    bool deEmphasized = false;  // and its file was de-emphasised
  };

  std::vector<Track> tracks;  // index track - 1
  // The audio before track 1, when it held sound and was ripped to a file of
  // its own; it counts among the tracks done or failed.
  std::optional<Track> hiddenTrack;
  std::string hiddenTrackNotice;  // audio before track 1 the drive would not give
  bool verifyOnly = false;
  bool lyricsAsked = false;
  bool lookedUp = false;  // the AccurateRip database was asked (the verdicts mean something)
  CtdbVerdict discVerdict;  // against the CUETools database
  bool stopped = false;   // the run was asked to stop: no tags finished, no log
  std::string logPath;    // of the log written or tried; empty when none was
  std::string logProblem;  // why the log was not written
  std::string coverNotice;  // a cover that could not be used or saved; it costs no track

  int FailedCount() const;
};
