#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "images/image_device.h"

struct OpenedImage {
  std::unique_ptr<ImageDevice> device;
  std::string error;  // why the image was refused
};

// Opens a cue sheet with its audio files, or an audio file alone (its
// embedded cue sheet, else one track). forcedEncoding (an iconv name)
// overrides the detected encoding of the sheet's text.
OpenedImage OpenImage(const std::filesystem::path& path, const std::string& forcedEncoding = {});

// Whether a file name is one OpenImage takes: a cue sheet or an audio file.
bool IsCueSheetName(const std::filesystem::path& path);
bool IsAudioFileName(const std::filesystem::path& path);
