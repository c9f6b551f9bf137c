#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

class Iconv {
 public:
  Iconv(const char* from, const char* to) : m_cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (IsOpen()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

  enum class Step { Character, InvalidByte, CutShort };

  // Takes the next character of the input. Room for one UTF-32 unit makes
  // iconv stop after exactly one.
  Step TakeCharacter(char*& in, std::size_t& inLeft) {
    char unit[4];
    char* out = unit;
    std::size_t outLeft = sizeof unit;
    const char* before = in;
    const std::size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
    if (in != before) return Step::Character;
    return result == static_cast<std::size_t>(-1) && errno == EILSEQ ? Step::InvalidByte : Step::CutShort;
  }

  // Converts as much of the input as is valid; false when something was left.
  bool Convert(std::string_view input, std::string& output) {
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::vector<char> buffer(input.size() * 4 + 16);
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const bool whole = iconv(m_cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    output.append(buffer.data(), buffer.size() - outLeft);
    return whole;
  }

 private:
  iconv_t m_cd;
};

}  // namespace

std::string ConvertCodePage(std::string_view text, const char* fromEncoding, const char* toEncoding) {
  // Through UTF-32 one character at a time, so that a character the target
  // lacks becomes '?' instead of ending the conversion.
  Iconv toUnicode(fromEncoding, "UTF-32LE");
  Iconv fromUnicode("UTF-32LE", toEncoding);
  std::string result;
  if (!toUnicode.IsOpen() || !fromUnicode.IsOpen()) return result;
  std::string unicode;
  toUnicode.Convert(text, unicode);
  for (std::size_t i = 0; i + 4 <= unicode.size(); i += 4) {
    if (!fromUnicode.Convert(std::string_view(unicode).substr(i, 4), result)) result += '?';
  }
  return result;
}

std::string_view CutTagText(std::string_view text, std::size_t maxBytes) {
  Iconv decoder(TagCodePage(), "UTF-32LE");
  if (!decoder.IsOpen()) return text.substr(0, maxBytes);
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = std::min(text.size(), maxBytes);
  while (inLeft > 0) {
    const Iconv::Step step = decoder.TakeCharacter(in, inLeft);
    if (step == Iconv::Step::CutShort) break;
    // A byte that is no character is kept as it stands: only the end is cut.
    if (step == Iconv::Step::InvalidByte) {
      ++in;
      --inLeft;
    }
  }
  return text.substr(0, static_cast<std::size_t>(in - text.data()));
}

const char* TagCodePage() { return VELBRIN_TAG_CODEPAGE; }

std::string Utf8ToTagCodePage(std::string_view utf8) { return ConvertCodePage(utf8, "UTF-8", TagCodePage()); }
