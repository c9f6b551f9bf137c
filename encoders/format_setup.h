#pragma once

#include "core/output_format.h"

// Every output format, one row each, in the order the dialog maps its boxes
// to a format. Conversions, the dialog and velbrin-rip all read this table.
FormatTable OutputFormats();

// Makes the encoder of one output format for a run of this job list.
FormatSetup PrepareFormat(OutputFormat format, const CTrackJob& job, EncodingRun& run);
