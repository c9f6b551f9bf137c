#pragma once

#include "core/start_conversion.h"

// Prepares one output format for a conversion: sets up its adapter, installs
// its rip hooks and progress slot, and hands back its job list.
FormatSetup PrepareFormat(OutputFormat format);
