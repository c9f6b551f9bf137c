#pragma once

#include <string>
#include <vector>

#include "conversion/conversion_report.h"
#include "core/track_status.h"
#include "verify/disc_toc.h"
#include "verify/rip_log_facts.h"
#include "verify/rip_verification.h"

class CCdDrive;
class RipRun;

// What a run needs to verify its drive and write its log: the facts come
// from the drive, the run and the tracks' outcomes.

// The drive's or image's table of contents, as the disc ids need it.
DiscToc OpenDiscToc(const CCdDrive& drive);
// Samples of each track as the rip reads it, 0 for a data track: by track
// number less one.
std::vector<std::int64_t> RippedTrackSamples(const CCdDrive& drive);

// Anything but a drive's device: a disc image, a cue sheet, an audio file.
bool IsImageDevice(const std::string& device);

// The log of a conversion: "<save>/<album>/<album>.log"; empty when that
// path cannot be built (the album names no folder, or it does not fit).
std::string RipLogPath(const std::string& savePath, const std::string& albumName);

// Today's date, YYYY-MM-DD, local time.
std::string Today();

// How the run read its drive, as its reader reported: the mode and offset,
// each audio track's re-read and silenced sectors and test CRC, and the
// drive's vendor and model (none for an image).
RipReadFacts RunReadFacts(const RipRun& run);

// The log's facts of a run that has ended on the drive. files and outcomes
// are by track, index track - 1; read is what the reader reports of its
// reading. Waits for the lookup.
RipLogFacts ConversionLogFacts(const CCdDrive& drive, RipVerification& verification,
                               const std::vector<std::vector<std::string>>& files,
                               const std::vector<TrackStatus>& outcomes,
                               const RipReadFacts& read = {});

// The log's facts of the audio before track 1 that was ripped as a file of
// its own: its file, length and outcome.
RipLogTrack HiddenTrackLogFacts(const ConversionReport::Track& track, int sectors);
