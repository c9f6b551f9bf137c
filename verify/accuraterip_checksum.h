#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// AccurateRip's v1 and v2 checksums of one track, fed its audio in pieces
// of any size as it is read.
//
// Each stereo sample, left and right 16-bit little-endian, is one
// little-endian 32-bit word multiplied by its position in the track from 1.
// v1 sums the low 32 bits of each product, v2 the low and the high 32 bits.
// The disc's first track leaves out the samples before position 2940 (five
// sectors less one sample), its last track the last 2940 samples (five
// sectors): a drive's read offset moves audio across the disc's ends.
class AccurateRipChecksum {
 public:
  static constexpr std::uint64_t kSamplesPerSector = 588;
  static constexpr std::uint64_t kFirstCountedOnFirstTrack = 5 * kSamplesPerSector;
  static constexpr std::size_t kLeftOutOfLastTrack = 5 * kSamplesPerSector;

  AccurateRipChecksum(bool isFirstTrack, bool isLastTrack);

  void Add(const std::uint8_t* data, std::size_t size);

  // Over the samples added so far, as if the track ended after them; bytes
  // of an incomplete last sample are left out.
  std::uint32_t V1() const;
  std::uint32_t V2() const;

 private:
  struct Sums {
    std::uint32_t v1 = 0;
    std::uint32_t v2 = 0;
    // Whole samples, the first at `position`.
    void Add(const std::uint8_t* data, std::size_t count, std::uint64_t position);
    void Subtract(std::uint64_t position, std::uint32_t sample);
  };

  void AddSamples(const std::uint8_t* data, std::size_t count);
  void KeepTail(const std::uint8_t* data, std::size_t count);
  Sums Finished() const;

  std::uint64_t m_firstCounted;
  bool m_bLastTrack;
  std::uint64_t m_samples = 0;
  Sums m_sums;
  // The last samples of the last track as read, by position modulo their
  // count: which of them end the track is known only at its end.
  std::vector<std::uint8_t> m_tail;
  std::array<std::uint8_t, 4> m_partial{};
  std::size_t m_partialBytes = 0;
};
