#pragma once

#include "images/audio_source.h"

// Opens an audio file through FFmpeg's libraries (APE, FLAC, WAV, WavPack,
// TTA, MP3, ...) for decoding. Only CD audio is accepted: 44.1 kHz stereo,
// 16-bit where the format has a bit depth. A packet that fails to decode
// becomes silence and is told as damage when later packets say how long it
// was; audio past the header's announced length is decoded too.
OpenedSource OpenFfmpegSource(const std::string& path);

// The samples the file holds: a lossless file's header announces them, and
// the audio after that is counted; any other file is decoded whole.
MeasuredAudio MeasureFfmpegFile(const std::string& path);
