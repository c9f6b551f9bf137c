#pragma once

#include "images/audio_source.h"

// Opens an audio file through FFmpeg's libraries (APE, FLAC, WAV, WavPack,
// TTA, MP3, ...). Only CD audio is accepted: 44.1 kHz stereo, 16-bit where
// the format has a bit depth.
OpenedSource OpenFfmpegSource(const std::string& path);
