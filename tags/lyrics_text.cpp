#include "tags/lyrics_text.h"

#include "platform/code_page.h"

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// iconv stops at the first byte that is no part of well-formed UTF-8.
bool IsUtf8(std::string_view text) { return ConvertCodePage(text, "UTF-8", "UTF-8").size() == text.size(); }

}  // namespace

std::string LyricsTextAsUtf8(std::string_view fileBytes) {
  if (fileBytes.starts_with(kUtf8ByteOrderMark)) fileBytes.remove_prefix(kUtf8ByteOrderMark.size());
  if (IsUtf8(fileBytes)) return std::string(fileBytes);
  return ConvertCodePage(fileBytes, TagCodePage(), "UTF-8");
}
