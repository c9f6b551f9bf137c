#include "platform/code_page.h"

#include <iconv.h>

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

const char* TagCodePage() { return VELBRIN_TAG_CODEPAGE; }

std::string Utf8ToTagCodePage(std::string_view utf8) { return ConvertCodePage(utf8, "UTF-8", TagCodePage()); }
