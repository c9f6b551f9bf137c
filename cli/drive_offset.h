#pragma once

#include "cli/rip_options.h"
#include "core/read_settings.h"

class CCdDrive;

// How velbrin-rip reads the open drive or image: a drive securely at the
// offset stored for it, an image in a burst at 0; --offset and
// --test-and-copy over either.
ReadSettings RipReadSettings(const CCdDrive& drive, const RipOptions& options);

// Finds the open drive's read offset: reads its audio tracks (at offset 0,
// securely for a drive) until the offsets at which they match the
// AccurateRip database's record of the disc agree, prints
// "offset<TAB>SAMPLES" and stores the offset for the drive (an image has no
// drive to keep it for). The exit status: 0 found, 1 not found.
int FindDriveOffset(CCdDrive& drive);
