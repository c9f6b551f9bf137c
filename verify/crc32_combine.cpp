#include "verify/crc32_combine.h"

namespace {

// The CRC's polynomial with its bits reversed, as the checksum is computed
// least significant bit first.
constexpr std::uint32_t kPolynomial = 0xEDB88320u;
// x to the power 0 in that reversed order.
constexpr std::uint32_t kOne = 0x80000000u;

// a * b modulo the polynomial.
std::uint32_t MultiplyModulo(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = kOne; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) product ^= b;
    b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// x^(8 * bytes) modulo the polynomial, by squaring.
std::uint32_t PowerForBytes(std::uint64_t bytes) {
  std::uint32_t result = kOne;
  std::uint32_t square = kOne >> 8;  // x^8: one byte
  for (; bytes != 0; bytes >>= 1) {
    if ((bytes & 1) != 0) result = MultiplyModulo(square, result);
    square = MultiplyModulo(square, square);
  }
  return result;
}

}  // namespace

// The pre- and post-inversion of the two CRCs cancel out, so appending
// bytes only multiplies the first CRC by x to the appended bit count.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t secondBytes) {
  return MultiplyModulo(PowerForBytes(secondBytes), first) ^ second;
}

std::uint32_t Crc32OfRest(std::uint32_t whole, std::uint32_t prefix, std::uint64_t restBytes) {
  return Crc32Combine(prefix, whole, restBytes);
}
