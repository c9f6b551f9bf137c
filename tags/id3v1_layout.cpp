/*
 * Builds and reads parts of an ID3v1 tag inside a caller's buffer of kId3v1TagBytes.
 * StartId3v1Block clears the whole buffer, so it has to come before PutId3v1Text.
 */
#include "tags/id3v1_layout.h"

#include <cstring>

#include "platform/code_page.h"
#include "tags/terminated_text.h"

namespace {

// The array has a fourth byte, the terminator, which the marker's width of 3 leaves out.
constexpr char kMarker[] = "TAG";

}  // namespace

void StartId3v1Block(std::uint8_t* tag, std::uint8_t genre) {
  std::memset(tag, 0, kId3v1TagBytes);
  std::memcpy(tag + kId3v1Marker.offset, kMarker, kId3v1Marker.width);
  tag[kId3v1GenreOffset] = genre;
}

void PutId3v1Text(std::uint8_t* tag, Id3v1Field field, std::string_view text) {
  const std::string_view kept = CutTagText(UpToTerminator(text), field.width);
  // Cleared first, so that a shorter text leaves nothing of an earlier one behind it.
  std::memset(tag + field.offset, 0, field.width);
  std::memcpy(tag + field.offset, kept.data(), kept.size());
}

std::string_view Id3v1FieldBytes(const std::uint8_t* tag, Id3v1Field field) {
  return {reinterpret_cast<const char*>(tag + field.offset), field.width};
}

bool HasId3v1Marker(const std::uint8_t* tag) {
  return std::memcmp(tag + kId3v1Marker.offset, kMarker, kId3v1Marker.width) == 0;
}
