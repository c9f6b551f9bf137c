#include "lyrics/lyrics_server.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

static_assert(VELBRIN_LYRICS_PORT > 0 && VELBRIN_LYRICS_PORT <= 65535, "VELBRIN_LYRICS_PORT must be a TCP port");

namespace {

constexpr std::string_view kScheme = "http://";

std::optional<std::uint16_t> PortOf(std::string_view digits) {
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

// The host goes into the URL and the Host line as it stands: no user name,
// no IPv6 brackets, nothing that could end the line.
bool IsPlainHost(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || c == '@' || c == '[' || c == ']' || c == '/') return false;
  }
  return true;
}

// "http://host[:port]", a lone "/" allowed after it; nothing for any other form.
std::optional<LyricsServer> ServerAt(std::string_view address) {
  if (!address.starts_with(kScheme)) return std::nullopt;
  address.remove_prefix(kScheme.size());
  if (address.ends_with('/')) address.remove_suffix(1);
  LyricsServer server;
  if (const std::size_t colon = address.find(':'); colon != std::string_view::npos) {
    const std::optional<std::uint16_t> port = PortOf(address.substr(colon + 1));
    if (!port) return std::nullopt;
    server.port = *port;
    address = address.substr(0, colon);
  }
  if (!IsPlainHost(address)) return std::nullopt;
  server.host = address;
  return server;
}

}  // namespace

LyricsServer ConfiguredLyricsServer() {
  LyricsServer server;
  const char* fromEnvironment = std::getenv("VELBRIN_LYRICS_URL");
  if (fromEnvironment == nullptr || *fromEnvironment == '\0') {
    server.host = VELBRIN_LYRICS_HOST;
    server.port = static_cast<std::uint16_t>(VELBRIN_LYRICS_PORT);
    return server;
  }
  // An address that cannot be used asks no server rather than the build's:
  // whoever set it meant the build's server not to be asked.
  return ServerAt(fromEnvironment).value_or(server);
}
