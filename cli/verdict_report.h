#pragma once

#include <string>
#include <vector>

#include "verify/disc_toc.h"
#include "verify/ctdb_verdict.h"
#include "verify/track_verdict.h"

// How velbrin-rip tells AccurateRip's verdicts.

// "accurate (confidence 12)", "not accurate", "not in database" or "not checked".
std::string VerdictText(const TrackVerdict& verdict);
// The disc's line for the CUETools database: "CTDB: accurate (confidence 8)",
// with ", offset N" for a pressing at another offset; "CTDB: differs",
// "CTDB: not in database", "CTDB: not checked".
std::string DiscVerdictText(const CtdbVerdict& verdict);

// --verify's exit status over the disc's audio tracks: 0 when every one is
// accurate, 1 when any is not accurate or not in the database, else 3 when
// any could not be checked.
int VerifyExitStatus(const DiscToc& toc, const std::vector<TrackVerdict>& verdicts);
