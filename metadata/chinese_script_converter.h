#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/disc_metadata.h"

namespace opencc {
class SimpleConverter;
}

// Which way Chinese text goes between the scripts: OpenCC's standard tables,
// which change characters (a phrase only picks the right one of several
// characters), never words ("软件" stays 軟件, not 軟體).
enum class ScriptConversion { TraditionalToSimplified, SimplifiedToTraditional, SimplifiedToTaiwan, SimplifiedToHongKong };

// "t2s", "s2t", "s2tw", "s2hk"; nothing for another name.
std::optional<ScriptConversion> ParseScriptConversion(std::string_view name);
const char* ScriptConversionName(ScriptConversion conversion);

// Converts UTF-8 text through OpenCC. Chosen by the user, never automatic.
class ChineseScriptConverter {
 public:
  // Loads the conversion's tables; IsOpen() is false when OpenCC cannot
  // (Problem() says why).
  static ChineseScriptConverter Open(ScriptConversion conversion);
  ~ChineseScriptConverter();
  ChineseScriptConverter(ChineseScriptConverter&&) noexcept;
  ChineseScriptConverter& operator=(ChineseScriptConverter&&) noexcept;

  bool IsOpen() const { return m_converter != nullptr; }
  const std::string& Problem() const { return m_problem; }

  // The text converted; as it is when the converter is not open.
  std::string Convert(std::string_view utf8) const;
  // The album, the album artist and each track's title and singer: the texts
  // the grid shows, from a lookup, a cue sheet or CD-Text alike.
  void ConvertDiscText(DiscMetadata& text) const;

 private:
  ChineseScriptConverter() = default;

  std::unique_ptr<opencc::SimpleConverter> m_converter;
  std::string m_problem;
};
