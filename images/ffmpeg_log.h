#pragma once

#include <string>

// FFmpeg's own log lines never reach the terminal: what they mean reaches
// the user in our reasons. Safe to call from any thread, any number of times.
void CaptureFfmpegLog();

// The first error FFmpeg logged on the calling thread since the last call
// (the later ones tend to repeat it in vaguer words), without its
// "[codec @ address]" prefix; empty when there was none.
std::string TakeFfmpegError();
