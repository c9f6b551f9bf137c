#pragma once

#include <string>

// De-emphasises a rip's temporary WAV file (16-bit stereo at 44.1 kHz, the
// audio last in the file) in place. Empty on success, else why not.
std::string DeEmphasizeWavFile(const std::string& path);
