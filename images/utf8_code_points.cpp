/*
 * Takes each sequence's length from its lead byte and joins the payload bits, without checking
 * that the bytes are well formed.
 */
#include "images/utf8_code_points.h"

namespace {

int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

std::vector<char32_t> Utf8CodePoints(std::string_view utf8) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = SequenceLength(lead);
    if (i + static_cast<std::size_t>(length) > utf8.size()) break;
    // The mask drops the lead's length bits. E4 B8 AD: 0xE4 & 0x0F is 4, then 0x138, then 0x4E2D.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) point = point << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    points.push_back(point);
    i += static_cast<std::size_t>(length);
  }
  return points;
}
