#pragma once

#include <vector>

#include "verify/disc_toc.h"
#include "verify/track_verdict.h"

// What velbrin-rip makes of AccurateRip's verdicts; their texts are the
// log's (verify/rip_log.h, verify/ctdb_verdict.h).

// --verify's exit status over the disc's audio tracks: 0 when every one is
// accurate, 1 when any is not accurate or not in the database, else 3 when
// any could not be checked.
int VerifyExitStatus(const DiscToc& toc, const std::vector<TrackVerdict>& verdicts);
