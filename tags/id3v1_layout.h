#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The 128-byte ID3v1 tag a file ends with: the marker "TAG", fixed-width
// text fields in the tag code page padded with zeros, then the ID3v1.1 track
// number and the genre. Both ID3v1 writers and the APE tag reader use it.
struct Id3v1Field {
  std::size_t offset;
  std::size_t width;
};

inline constexpr std::size_t kId3v1TagBytes = 128;
inline constexpr Id3v1Field kId3v1Marker{0, 3};
inline constexpr Id3v1Field kId3v1Title{3, 30};
inline constexpr Id3v1Field kId3v1Artist{33, 30};
inline constexpr Id3v1Field kId3v1Album{63, 30};
inline constexpr Id3v1Field kId3v1Year{93, 4};
inline constexpr Id3v1Field kId3v1Comment{97, 28};
inline constexpr std::size_t kId3v1TrackOffset = 126;
inline constexpr std::size_t kId3v1GenreOffset = 127;

// A tag block with its marker and genre; every other byte zero.
void StartId3v1Block(std::uint8_t* tag, std::uint8_t genre);

// Fills a text field of a tag block: the text up to its first zero byte, cut
// after the last whole character that fits, then zeros.
void PutId3v1Text(std::uint8_t* tag, Id3v1Field field, std::string_view text);

// The bytes of a field as they stand, padding included.
std::string_view Id3v1FieldBytes(const std::uint8_t* tag, Id3v1Field field);

// True when the block starts with the marker.
bool HasId3v1Marker(const std::uint8_t* tag);
