/*
 * Narrows text to single Latin-1 bytes where every character fits, and has DecodeText decode
 * those; text that does not fit goes to DecodeText as it stands.
 */
#include "metadata/legacy_text.h"

#include <optional>

namespace {

// UTF-8 lead bytes of U+0080..U+00BF and U+00C0..U+00FF.
constexpr unsigned char kLeadOfLatin1High = 0xC2;
constexpr unsigned char kLeadOfLatin1Higher = 0xC3;

// The Latin-1 bytes of UTF-8 text whose characters all fit in Latin-1.
std::optional<std::string> Latin1BytesOf(std::string_view utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      bytes += static_cast<char>(byte);
      continue;
    }
    if ((byte != kLeadOfLatin1High && byte != kLeadOfLatin1Higher) || i + 1 == utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // The lead byte's low two bits become the top two: 0xC3 0x96 (U+00D6) gives 0xC0 | 0x16 =
    // 0xD6.
    bytes += static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F));
  }
  return bytes;
}

}  // namespace

DecodedText RecoveredLegacyText(std::string_view text, const std::string& forcedEncoding) {
  if (const std::optional<std::string> bytes = Latin1BytesOf(text)) return DecodeText(*bytes, {forcedEncoding, {}});
  DecodedText asItIs = DecodeText(text);
  // UTF-8 with characters past U+00FF is returned unchanged, so forcedEncoding has no say here.
  if (asItIs.encoding == "UTF-8") return {std::string(text), "UTF-8"};
  return forcedEncoding.empty() ? asItIs : DecodeText(text, {forcedEncoding, {}});
}
