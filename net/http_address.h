#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where an HTTP resource lives, from an "http://host[:port][/path]" address.
// Plain HTTP only: no TLS, no user name, no IPv6 literal in brackets.
struct HttpAddress {
  std::string host;
  std::uint16_t port = 80;
  // Empty or "/..." without a trailing "/", so that "/more" can follow.
  std::string path;

  // Nothing for any other scheme, an empty host, a port that is not 1 to
  // 65535 or a path with a blank or control character.
  static std::optional<HttpAddress> Parse(std::string_view address);
  // The Host line's value: the host, and the port when it is not 80.
  std::string HostHeader() const;
};
