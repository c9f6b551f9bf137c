#pragma once

#include <QString>

#include "conversion/conversion_report.h"

// The verdict as the status column shows it beside 完成 or 失败.
QString VerdictStatusText(const TrackVerdict& verdict);

// What the status cell's tooltip adds to its text, one fact a line: why the
// track failed, the verdict with both AccurateRip checksums and the copy's
// CRC, the peak, how the sectors were read, and each format's file. Empty
// when nothing is known.
QString TrackDetailsText(const ConversionReport::Track& track);
