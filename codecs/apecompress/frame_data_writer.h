#pragma once

#include <nettle/md5.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "codecs/apecompress/ape_header.h"

// Writes the logical byte stream of the frames to the file the way decoders
// read it: as 32-bit little-endian words filled most significant byte first,
// so each group of four bytes lands reversed. Hashes what it writes.
class CFrameDataWriter {
 public:
  // Frame data starts at the file's current (word-aligned) position.
  explicit CFrameDataWriter(std::FILE* file);

  // False once a write has failed.
  bool Write(const std::vector<std::uint8_t>& logicalBytes);
  // Ends the stream on a word boundary with 1..4 zero bytes, as the
  // reference does; the last frame's decoder needs the whole word.
  bool PadToWord();

  // Logical bytes so far: where the next frame starts, relative to the first.
  std::uint64_t Position() const { return m_position; }
  // Goes on hashing the header and seek table after the data.
  void HashMore(const std::vector<std::uint8_t>& bytes);
  Md5Digest Digest();

 private:
  // One byte into the word being filled; the word is staged once full.
  void TakeByte(std::uint8_t byte);
  bool Flush();

  std::FILE* m_file;
  md5_ctx m_md5;
  std::uint8_t m_partialWord[4] = {};
  std::uint64_t m_position = 0;
  std::vector<std::uint8_t> m_staging;
  bool m_failed = false;
};
