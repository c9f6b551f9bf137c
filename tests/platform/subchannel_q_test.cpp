/*
 * Builds 12-byte Q frames with a valid CRC, spreads their bits over raw subchannel bytes as a
 * drive delivers them, and checks what PositionInRawSubchannel reads back. Only an undamaged
 * position frame with decimal numbers may give a track and index.
 */
#include "platform/subchannel_q.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using QFrame = std::array<std::uint8_t, 12>;

// The CRC a disc stores for these ten bytes (inverted), or as some drives
// hand it back (restored).
std::uint16_t QCrc(const QFrame& q, bool inverted) {
  // A CRC-16 with polynomial 0x1021, starting at 0 and taking the high bit first, over all but the
  // last two bytes.
  std::uint16_t crc = 0;
  for (int i = 0; i < 10; ++i) {
    // The shift binds tighter than the xor, so the byte enters at the high end of the CRC.
    crc = static_cast<std::uint16_t>(crc ^ q[static_cast<std::size_t>(i)] << 8);
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return inverted ? static_cast<std::uint16_t>(~crc) : crc;
}

QFrame Q(std::uint8_t controlAdr, std::uint8_t track, std::uint8_t index, bool inverted = true) {
  // The bytes after the index are the same in every frame; the last two are filled in below, high
  // byte first.
  QFrame q = {controlAdr, track, index, 0x00, 0x01, 0x02, 0x00, 0x03, 0x04, 0x05, 0, 0};
  const std::uint16_t crc = QCrc(q, inverted);
  q[10] = static_cast<std::uint8_t>(crc >> 8);
  q[11] = static_cast<std::uint8_t>(crc);
  return q;
}

// The Q bits spread over raw P-W bytes, P and R to W set around them so
// that only bit 6 may count.
std::vector<std::uint8_t> Raw(const QFrame& q) {
  std::vector<std::uint8_t> raw(kRawSubchannelBytes, 0xFF);
  for (std::size_t bit = 0; bit < raw.size(); ++bit) {
    // Each raw byte carries one Q bit in bit 6, the highest bit of q[0] first. For q[0] = 0x01 the
    // first seven bytes become 0xBF and the eighth stays 0xFF.
    if ((q[bit / 8] >> (7 - bit % 8) & 1) == 0) raw[bit] = static_cast<std::uint8_t>(raw[bit] & ~0x40);
  }
  return raw;
}

TEST(SubchannelQ, APositionFrameGivesItsTrackAndIndexElseNothing) {
  QFrame damaged = Q(0x01, 0x03, 0x02);
  // Changed after the CRC was computed; with a matching CRC this frame would give track 3, index
  // 2.
  damaged[4] ^= 0x10;
  const struct {
    const char* name;
    QFrame q;
    // Numbers are BCD, so 0x12 is track 12 and not 18. 0xAA and 0x1A have digits above 9 and give
    // nothing, although their CRC is right.
    std::optional<std::pair<int, int>> position;
  } cases[] = {
      {"track 12, index 2", Q(0x01, 0x12, 0x02), std::pair{12, 2}},
      {"a gap, pre-emphasis in the control bits", Q(0x11, 0x03, 0x00), std::pair{3, 0}},
      {"the CRC restored by the drive", Q(0x01, 0x99, 0x01, false), std::pair{99, 1}},
      {"the catalogue number's frame", Q(0x02, 0x49, 0x88), std::nullopt},
      {"an ISRC's frame", Q(0x03, 0x12, 0x34), std::nullopt},
      {"the lead-out", Q(0x01, 0xAA, 0x01), std::nullopt},
      {"a number that is no BCD", Q(0x01, 0x1A, 0x01), std::nullopt},
      {"a damaged frame", damaged, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> raw = Raw(c.q);
    const std::optional<SubchannelPosition> position = PositionInRawSubchannel(raw.data());
    ASSERT_EQ(position.has_value(), c.position.has_value()) << c.name;
    if (position) {
      EXPECT_EQ(std::pair(position->track, position->index), *c.position) << c.name;
    }
  }
}

}  // namespace
