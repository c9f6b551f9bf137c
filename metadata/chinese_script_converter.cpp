/*
 * Maps each script conversion to its short name and OpenCC configuration through one table, and
 * runs text through the converter that Open() loaded. A failure to load is kept as a message and a
 * failure to convert gives the input back, so a caller can convert without first asking whether
 * loading worked.
 */
#include "metadata/chinese_script_converter.h"

#include <opencc/SimpleConverter.hpp>

#include <array>
#include <exception>

#include "language/translated.h"

namespace {

struct ConversionRow {
  ScriptConversion conversion;
  const char* name;
  const char* configuration;  // OpenCC's file of the conversion's tables
};

// A new enumerator needs a row here: RowOf() would otherwise give it the first row's name and
// tables.
constexpr std::array<ConversionRow, 4> kConversions = {{
    {ScriptConversion::TraditionalToSimplified, "t2s", "t2s.json"},
    {ScriptConversion::SimplifiedToTraditional, "s2t", "s2t.json"},
    {ScriptConversion::SimplifiedToTaiwan, "s2tw", "s2tw.json"},
    {ScriptConversion::SimplifiedToHongKong, "s2hk", "s2hk.json"},
}};

const ConversionRow& RowOf(ScriptConversion conversion) {
  for (const ConversionRow& row : kConversions) {
    if (row.conversion == conversion) return row;
  }
  return kConversions.front();
}

}  // namespace

std::optional<ScriptConversion> ParseScriptConversion(std::string_view name) {
  for (const ConversionRow& row : kConversions) {
    if (name == row.name) return row.conversion;
  }
  return std::nullopt;
}

const char* ScriptConversionName(ScriptConversion conversion) { return RowOf(conversion).name; }

ChineseScriptConverter ChineseScriptConverter::Open(ScriptConversion conversion) {
  ChineseScriptConverter converter;
  // OpenCC reports a missing or broken table by throwing.
  try {
    converter.m_converter = std::make_unique<opencc::SimpleConverter>(RowOf(conversion).configuration);
  } catch (const std::exception& error) {
    converter.m_problem = Substituted(Translated("ChineseScriptConverter", "无法载入繁简转换表：%1"), {error.what()});
  }
  return converter;
}

// Defaulted here, where SimpleConverter is a complete type: the header declares it by name alone,
// and unique_ptr needs the full type to delete it.
ChineseScriptConverter::~ChineseScriptConverter() = default;
ChineseScriptConverter::ChineseScriptConverter(ChineseScriptConverter&&) noexcept = default;
ChineseScriptConverter& ChineseScriptConverter::operator=(ChineseScriptConverter&&) noexcept = default;

std::string ChineseScriptConverter::Convert(std::string_view utf8) const {
  // Also covers a converter that was moved from, whose pointer is null.
  if (!m_converter || utf8.empty()) return std::string(utf8);
  // OpenCC throws on text that is not UTF-8; such text stays as it was.
  try {
    return m_converter->Convert(utf8.data(), utf8.size());
  } catch (const std::exception&) {
    return std::string(utf8);
  }
}

// Each text is converted by itself, so one that OpenCC refuses stays as it was while the others
// change.
void ChineseScriptConverter::ConvertDiscText(DiscMetadata& text) const {
  text.albumTitle = Convert(text.albumTitle);
  text.performer = Convert(text.performer);
  for (TrackMetadata& track : text.tracks) {
    track.title = Convert(track.title);
    track.performer = Convert(track.performer);
  }
}
