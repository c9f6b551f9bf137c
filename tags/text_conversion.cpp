#include "tags/text_conversion.h"

#include <cstdint>

#include "platform/code_page.h"
#include "tags/terminated_text.h"

namespace {

constexpr const char* WIDE_ENCODING = "UTF-16LE";

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsLoneSurrogate(std::u16string_view text, std::size_t i) {
  if (IsHighSurrogate(text[i])) return i + 1 == text.size() || !IsLowSurrogate(text[i + 1]);
  if (IsLowSurrogate(text[i])) return i == 0 || !IsHighSurrogate(text[i - 1]);
  return false;
}

// iconv stops at a surrogate without its partner; a replacement character
// keeps the rest of the text, and the code page turns it into its default.
std::string WideBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = IsLoneSurrogate(text, i) ? u'\uFFFD' : text[i];
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::u16string WideFromBytes(const std::string& bytes) {
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    wide[i] = static_cast<char16_t>(low | (high << 8));
  }
  return wide;
}

std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  return (lead & 0xE0) == 0xE0 ? 3 : 2;
}

char16_t DecodeUtf8Sequence(const unsigned char* bytes, std::size_t length) {
  switch (length) {
    case 1:
      return bytes[0];
    case 2:
      return static_cast<char16_t>(((bytes[0] & 0x3F) << 6) | (bytes[1] & 0x3F));
    default:
      return static_cast<char16_t>(((bytes[0] & 0x0F) << 12) | ((bytes[1] & 0x3F) << 6) | (bytes[2] & 0x3F));
  }
}

// Calls visit(sequence start, length) for every whole sequence of the text.
template <typename Visit>
void ForEachUtf8Sequence(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t position = 0; position < text.size();) {
    const std::size_t length = Utf8SequenceLength(bytes[position]);
    if (length > text.size() - position) return;
    visit(bytes + position, length);
    position += length;
  }
}

std::size_t Utf8Length(char16_t unit) {
  if (unit < 0x80) return 1;
  return unit < 0x800 ? 2 : 3;
}

void AppendUtf8(char16_t unit, std::string& out) {
  switch (Utf8Length(unit)) {
    case 1:
      out += static_cast<char>(unit);
      break;
    case 2:
      out += static_cast<char>(0xC0 | (unit >> 6));
      out += static_cast<char>(0x80 | (unit & 0x3F));
      break;
    default:
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
      break;
  }
}

}  // namespace

std::string WideToAnsi(std::u16string_view text) {
  return ConvertCodePage(WideBytes(UpToTerminator(text)), WIDE_ENCODING, TagCodePage());
}

std::u16string AnsiToWide(std::string_view text) {
  return WideFromBytes(ConvertCodePage(UpToTerminator(text), TagCodePage(), WIDE_ENCODING));
}

std::u16string Utf8ToWide(std::string_view text) {
  text = UpToTerminator(text);
  std::size_t count = 0;
  ForEachUtf8Sequence(text, [&count](const unsigned char*, std::size_t) { ++count; });
  std::u16string wide;
  wide.reserve(count);
  ForEachUtf8Sequence(text, [&wide](const unsigned char* sequence, std::size_t length) {
    wide += DecodeUtf8Sequence(sequence, length);
  });
  return wide;
}

std::string WideToUtf8(std::u16string_view text) {
  text = UpToTerminator(text);
  std::size_t length = 0;
  for (const char16_t unit : text) length += Utf8Length(unit);
  std::string utf8;
  utf8.reserve(length);
  for (const char16_t unit : text) AppendUtf8(unit, utf8);
  return utf8;
}

std::string AnsiToUtf8(std::string_view text) { return WideToUtf8(AnsiToWide(text)); }

std::string WideToFileSystemName(std::u16string_view name) {
  return ConvertCodePage(WideBytes(UpToTerminator(name)), WIDE_ENCODING, "UTF-8");
}

std::u16string FileSystemNameToWide(std::string_view name) {
  return WideFromBytes(ConvertCodePage(UpToTerminator(name), "UTF-8", WIDE_ENCODING));
}
