#include "verify/track_checksummer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

TrackChecksummer::TrackChecksummer(bool isFirstTrack, bool isLastTrack)
    : m_accurateRip(isFirstTrack, isLastTrack), m_crc(crc32(0L, Z_NULL, 0)) {}

void TrackChecksummer::Add(const std::uint8_t* data, std::size_t size) {
  m_accurateRip.Add(data, size);
  m_bytes += size;
  // zlib counts lengths in uInt.
  while (size > 0) {
    const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
    m_crc = crc32(m_crc, data, piece);
    data += piece;
    size -= piece;
  }
}

TrackChecksums TrackChecksummer::Result() const {
  return TrackChecksums{static_cast<std::uint32_t>(m_crc), m_accurateRip.V1(), m_accurateRip.V2(), m_bytes};
}
