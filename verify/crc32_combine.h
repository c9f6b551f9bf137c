#pragma once

#include <cstdint>

// The CRC-32 (IEEE, as zlib and libdeflate compute it) of two pieces of data
// one after the other, from the pieces' own CRCs and the second one's length:
// a checksum over a stretch of a disc is then made of checksums kept per
// track, without holding the audio.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes);

// The CRC of the bytes that follow a known prefix, from the CRC of the whole
// and of the prefix.
std::uint32_t Crc32OfRest(std::uint32_t whole, std::uint32_t prefix, std::uint64_t restBytes);
