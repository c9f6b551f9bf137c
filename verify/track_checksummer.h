#pragma once

#include <cstddef>
#include <cstdint>

#include "verify/accuraterip_checksum.h"
#include "verify/track_checksums.h"

// Computes a track's checksums on its audio as it is read, in pieces of any
// size: no second pass over the file.
class TrackChecksummer {
 public:
  TrackChecksummer(bool isFirstTrack, bool isLastTrack);

  void Add(const std::uint8_t* data, std::size_t size);
  // Over the audio added so far.
  TrackChecksums Result() const;

 private:
  AccurateRipChecksum m_accurateRip;
  std::uint32_t m_crc = 0;
  std::uint64_t m_bytes = 0;
};
