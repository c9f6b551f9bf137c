#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tags/modern_tag_fields.h"

// A FLAC picture block holds at most 2^24 - 1 bytes with its header; a
// bigger picture is refused for every format alike.
inline constexpr std::size_t kMaxCoverImageBytes = 16'000'000;

struct LoadedCoverImage {
  std::shared_ptr<const CoverImage> image;
  std::string error;  // why the file was refused, naming it
};

// Reads a picture to embed: a regular file of at most kMaxCoverImageBytes
// that is a JPEG or a PNG by its first bytes, whatever its name says.
LoadedCoverImage LoadCoverImage(const std::filesystem::path& path);

// The same checks on a picture already read, such as a download; origin
// names it in the error.
LoadedCoverImage CoverImageOfBytes(std::vector<std::uint8_t> bytes, const std::string& origin);
