#include "lyrics/search_reply.h"

#include "lyrics/percent_encoding.h"

namespace {

constexpr std::string_view kLyricsExtension = ".lrc";

// The path comes from the server's reply: only a path on the same server
// that cannot break the request line is followed.
bool IsPlainPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// A space cannot stand in a request line, a '#' would end the path at the
// address's fragment, and bytes past ASCII are escaped as the search escapes
// the title; every other byte goes out as the server wrote it.
bool StaysInTarget(unsigned char byte) { return byte != ' ' && byte != '#' && byte < 0x80; }

}  // namespace

std::optional<std::string> LyricsFileTarget(std::string_view searchReply, std::string_view host) {
  const std::size_t hostAt = searchReply.find(host);
  const std::size_t extensionAt = searchReply.find(kLyricsExtension);
  if (hostAt == std::string_view::npos || extensionAt == std::string_view::npos) return std::nullopt;
  const std::size_t start = hostAt + host.size();
  const std::size_t end = extensionAt >= start ? extensionAt + kLyricsExtension.size() : searchReply.size();
  const std::string_view path = searchReply.substr(start, end - start);
  if (!IsPlainPath(path)) return std::nullopt;
  return PercentEncoded(path, StaysInTarget);
}
