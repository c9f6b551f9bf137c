#pragma once

#include "core/read_settings.h"
#include "core/track_failure.h"

class CCdDrive;
class ImageAssembly;

// Reads the disc's sectors [0, sectors) (the audio before track 1, which no
// track's rip reads) into the image's first sectors, as the tracks were
// read: securely where they were, the drive's offset corrected. A sector
// the drive keeps refusing stays silence, so the image keeps its length and
// every track its place.
TrackFailure ReadHiddenAudio(CCdDrive& drive, const ReadSettings& settings, int sectors, const ImageAssembly& image);
