#pragma once

#include "images/audio_source.h"

// A cue sheet's BINARY (little-endian) or MOTOROLA (big-endian) file: raw
// CD audio with no header.
OpenedSource OpenRawPcmSource(const std::string& path, bool bigEndian);
