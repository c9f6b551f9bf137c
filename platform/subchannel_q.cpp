#include "platform/subchannel_q.h"

#include <array>

namespace {

constexpr std::size_t kQBytes = 12;
constexpr int kQBit = 6;  // P is bit 7 of each raw byte, Q bit 6, then R to W
constexpr int kPositionAdr = 1;
constexpr std::uint8_t kLeadOutTrack = 0xAA;

std::array<std::uint8_t, kQBytes> QChannel(const std::uint8_t* raw) {
  std::array<std::uint8_t, kQBytes> q{};
  for (std::size_t bit = 0; bit < kQBytes * 8; ++bit) {
    q[bit / 8] = static_cast<std::uint8_t>(q[bit / 8] << 1 | (raw[bit] >> kQBit & 1));
  }
  return q;
}

// CRC-16 with the polynomial x^16 + x^12 + x^5 + 1, from zero.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? crc << 1 ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

// The disc stores the CRC inverted; some drives hand it back restored.
bool CrcHolds(const std::array<std::uint8_t, kQBytes>& q) {
  const std::uint16_t crc = Crc16(q.data(), 10);
  const auto stored = static_cast<std::uint16_t>(q[10] << 8 | q[11]);
  return stored == static_cast<std::uint16_t>(~crc) || stored == crc;
}

std::optional<int> FromBcd(std::uint8_t value) {
  if ((value >> 4) > 9 || (value & 0x0F) > 9) return std::nullopt;
  return (value >> 4) * 10 + (value & 0x0F);
}

}  // namespace

std::optional<SubchannelPosition> PositionInRawSubchannel(const std::uint8_t* raw) {
  const std::array<std::uint8_t, kQBytes> q = QChannel(raw);
  if ((q[0] & 0x0F) != kPositionAdr || q[1] == kLeadOutTrack || !CrcHolds(q)) return std::nullopt;
  const std::optional<int> track = FromBcd(q[1]);
  const std::optional<int> index = FromBcd(q[2]);
  if (!track || !index || *track == 0) return std::nullopt;
  return SubchannelPosition{*track, *index};
}
