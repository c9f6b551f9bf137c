#include "verify/track_checksummer.h"

#include <libdeflate.h>

TrackChecksummer::TrackChecksummer(bool isFirstTrack, bool isLastTrack) : m_accurateRip(isFirstTrack, isLastTrack) {}

void TrackChecksummer::Add(const std::uint8_t* data, std::size_t size) {
  m_accurateRip.Add(data, size);
  m_bytes += size;
  // zlib's CRC-32; libdeflate folds it with carry-less multiplies where the
  // processor has them, several times faster on the reading thread.
  m_crc = libdeflate_crc32(m_crc, data, size);
}

TrackChecksums TrackChecksummer::Result() const {
  return TrackChecksums{m_crc, m_accurateRip.V1(), m_accurateRip.V2(), m_bytes};
}
