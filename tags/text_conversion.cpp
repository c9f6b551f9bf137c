/*
 * Converts text between UTF-16, UTF-8 and the tag code page, and file names between their bytes
 * and UTF-16. The code page conversions pass through ConvertCodePage with the UTF-16 laid out as
 * little-endian bytes, while UTF-8 is encoded and decoded here. File names have a stricter decoder
 * of their own, which carries malformed bytes as escaped units so that WideToFileSystemName can
 * restore what FileSystemNameToWide read. Each public function stops at the first zero unit of its
 * input.
 */
#include "tags/text_conversion.h"

#include <cstdint>

#include "platform/code_page.h"
#include "platform/little_endian.h"
#include "tags/terminated_text.h"

namespace {

constexpr const char* WIDE_ENCODING = "UTF-16LE";

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsLoneSurrogate(std::u16string_view text, std::size_t i) {
  // A high surrogate needs a low one right after it. In the units D83D D83D DE00 the first is
  // alone and the other two form a pair.
  if (IsHighSurrogate(text[i])) return i + 1 == text.size() || !IsLowSurrogate(text[i + 1]);
  if (IsLowSurrogate(text[i])) return i == 0 || !IsHighSurrogate(text[i - 1]);
  return false;
}

// iconv stops at a surrogate without its partner; a replacement character
// keeps the rest of the text, and the code page turns it into its default.
std::string WideBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  auto* at = reinterpret_cast<std::uint8_t*>(bytes.data());
  // The replacement is a single unit too, so the buffer of two bytes per unit always fits.
  for (std::size_t i = 0; i < text.size(); ++i) PutLe16(at + 2 * i, IsLoneSurrogate(text, i) ? u'\uFFFD' : text[i]);
  return bytes;
}

std::u16string WideFromBytes(const std::string& bytes) {
  // The division drops an odd last byte, which makes no whole unit.
  std::u16string wide(bytes.size() / 2, u'\0');
  const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = GetLe16(at + 2 * i);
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
      // For the lead bytes 0xC0 to 0xDF the mask leaves the five payload bits, as bit 5 is zero in
      // them. C3 A9 gives (3 << 6) | 0x29 = U+00E9.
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
    // A last sequence cut off by the end of the text is dropped, so visit may read all length
    // bytes.
    if (length > text.size() - position) return;
    visit(bytes + position, length);
    position += length;
  }
}

std::size_t Utf8Length(char32_t codePoint) {
  // One to four bytes carry 7, 11, 16 and 21 bits, hence the limits.
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  return codePoint < 0x10000 ? 3 : 4;
}

void AppendUtf8(char32_t codePoint, std::string& out) {
  const std::size_t length = Utf8Length(codePoint);
  if (length == 1) {
    out += static_cast<char>(codePoint);
    return;
  }
  static constexpr unsigned char kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
  // The lead byte takes the top bits and each later byte six more, highest first. U+20AC has
  // length 3: 0xE0 | 2 gives E2, then come 82 and AC.
  out += static_cast<char>(kLeadMarks[length] | (codePoint >> (6 * (length - 1))));
  for (std::size_t i = length - 1; i-- > 0;) out += static_cast<char>(0x80 | ((codePoint >> (6 * i)) & 0x3F));
}

// A byte of a file name that is no part of well-formed UTF-8 travels in wide
// text as a low surrogate of its own (U+DC80 to U+DCFF), which no
// well-formed name can give, so that the name comes back byte for byte.
constexpr char16_t kEscapedByteBase = 0xDC00;

// The range starts at 0x80 because a byte below that is well-formed by itself and is never
// escaped.
bool IsEscapedByte(char16_t unit) { return unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF; }

// The length of the well-formed UTF-8 sequence at the start of bytes (the
// Unicode standard's table of well-formed byte sequences), or 0.
std::size_t WellFormedUtf8Length(std::string_view bytes) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Needs at least one byte; the caller asks only while some of the name is left.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  }
  // The length stays 0 for bytes that can't lead, 0x80 to 0xC1 and 0xF5 to 0xFF. The size is
  // tested before byte(1) is read. E0 80 80 fails here, as its second byte lies below 0xA0.
  if (length == 0 || length > bytes.size() || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

char32_t DecodeWellFormedUtf8(std::string_view sequence) {
  // Indexed by the sequence's length, so entry 0 is never used. The sequence must have passed
  // WellFormedUtf8Length, as nothing is checked here.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t codePoint = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  }
  return codePoint;
}

void AppendWide(char32_t codePoint, std::u16string& out) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
    return;
  }
  // The 20 bits left are split in halves: U+1F600 becomes 0xF600, whose upper ten bits 0x3D give
  // D83D and lower ten 0x200 give DE00.
  codePoint -= 0x10000;
  out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
  out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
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
  // A first pass counts the sequences, each of which yields one unit, so the result is allocated
  // once.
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

std::optional<std::string> WideToFileSystemName(std::u16string_view name) {
  name = UpToTerminator(name);
  std::string bytes;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i];
    // Pairs are tested first, as the escaped bytes lie within the low surrogates and would
    // otherwise claim a pair's second half. For the same reason the escape test precedes the
    // refusal of lone surrogates.
    if (IsHighSurrogate(unit) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (name[i + 1] - 0xDC00), bytes);
      ++i;
    } else if (IsEscapedByte(unit)) {
      bytes += static_cast<char>(unit - kEscapedByteBase);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // No byte sequence stands for such a unit, so the whole name is refused rather than changed
      // into another file's name.
      return std::nullopt;
    } else {
      AppendUtf8(unit, bytes);
    }
  }
  return bytes;
}

std::u16string FileSystemNameToWide(std::string_view name) {
  name = UpToTerminator(name);
  std::u16string wide;
  for (std::size_t position = 0; position < name.size();) {
    const std::size_t length = WellFormedUtf8Length(name.substr(position));
    if (length == 0) {
      // A lone E9 becomes U+DCE9. Only bytes from 0x80 up get here, so the unit always falls in
      // the range IsEscapedByte accepts.
      wide += static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(name[position]));
      // Just one byte is passed over, so a well-formed sequence right after it is still decoded.
      ++position;
      continue;
    }
    AppendWide(DecodeWellFormedUtf8(name.substr(position, length)), wide);
    position += length;
  }
  return wide;
}
