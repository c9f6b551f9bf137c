#pragma once

#include "core/output_format.h"

// Every output format, one row each, in the order in which Start picks the
// first ticked box. Start, the dialog and velbrin-rip all read this table.
FormatTable OutputFormats();

// Prepares one output format for a conversion: sets up its adapter, installs
// its rip hooks and progress slot, and hands back its job list.
FormatSetup PrepareFormat(OutputFormat format);
