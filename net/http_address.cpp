/*
 * Cuts an address into host, port and path, and gives up at the first part that does not fit.
 */
#include "net/http_address.h"

#include <charconv>

namespace {

constexpr std::string_view kScheme = "http://";

std::optional<std::uint16_t> PortOf(std::string_view digits) {
  unsigned port = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops at the first character that is no digit, so the end check refuses "80x". The
  // range is checked before the cast, which would turn 65536 into 0.
  if (error != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(port);
}

}  // namespace

std::optional<HttpAddress> HttpAddress::Parse(std::string_view address) {
  if (!address.starts_with(kScheme)) return std::nullopt;
  address.remove_prefix(kScheme.size());
  const std::size_t slash = address.find('/');
  std::string_view authority = address.substr(0, slash);
  HttpAddress parsed;
  // The path keeps its leading slash; "/a/" ends up as "/a" and "/" as empty.
  if (slash != std::string_view::npos) parsed.path = address.substr(slash);
  while (parsed.path.ends_with('/')) parsed.path.pop_back();
  // A blank or control character would break the request line.
  for (const char c : parsed.path) {
    if (static_cast<unsigned char>(c) <= ' ') return std::nullopt;
  }

  const std::size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    // A colon with nothing after it is refused, not read as port 80.
    const std::optional<std::uint16_t> port = PortOf(authority.substr(colon + 1));
    if (!port) return std::nullopt;
    parsed.port = *port;
    authority = authority.substr(0, colon);
  }
  // Tested after the port is cut off, so ":8080" counts as an empty host.
  if (authority.empty() || authority.find_first_of("@[] ") != std::string_view::npos) return std::nullopt;
  parsed.host = authority;
  return parsed;
}

std::string HttpAddress::HostHeader() const { return port == 80 ? host : host + ':' + std::to_string(port); }
