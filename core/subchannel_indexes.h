#pragma once

#include "platform/cd_device.h"

// Reads where each track's gap (INDEX 00) and further indexes begin from a
// drive's Q subchannel into its table of contents. A drive that cannot
// report the subchannel, or reports what the table of contents contradicts,
// leaves the table as it was, its gap source saying so. Tracks of a later
// session keep the table's gaps: their lead-in reads as no track.
void ReadSubchannelIndexes(CdDevice& device, CdToc& toc);
