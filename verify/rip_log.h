#pragma once

#include <string>

#include "verify/rip_log_facts.h"
#include "verify/track_verdict.h"

// The rip log, "<album>.log" in the album folder: UTF-8 text that shows what
// was read, how, and whether each track is proven exact.

// The log's text. Checksums are 8 upper-case hex digits; the verdicts are
// summed up, and the last line holds the SHA-256 (lower-case hex) of all the
// text above it.
std::string FormatRipLog(const RipLogFacts& facts);

// A track's AccurateRip verdict, in the log and velbrin-rip's summary: "准确
// (可信度 12, v2)", "不准确", "数据库中没有", "未校验".
std::string TrackVerdictText(const TrackVerdict& verdict);

// Writes the text to path, put in place only when complete. Empty on
// success, else why not.
std::string WriteRipLog(const std::string& path, const std::string& text);
