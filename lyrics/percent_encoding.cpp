/*
 * Walks the bytes once, copying those the caller's keep() accepts and escaping the others.
 */
#include "lyrics/percent_encoding.h"

std::string PercentEncoded(std::string_view bytes, bool (*keep)(unsigned char byte)) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    // Unsigned, so that the shift below gives 0 to 15: 0xE4 picks 'E', then '4'.
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHexDigits[byte >> 4];
      encoded += kHexDigits[byte & 0x0F];
    }
  }
  return encoded;
}
