/*
 * Runs a table of addresses through HttpAddress::Parse, comparing host, port and path where a
 * result is expected and only the refusal elsewhere, then checks when HostHeader names the port.
 */
#include "net/http_address.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpAddress, ParsesPlainHttpAddressesOnly) {
  struct Case {
    const char* address;
    // nullopt means Parse must refuse the address. An address without a port gets 80, and slashes
    // at the end of the path are dropped: /a/b// gives /a/b and a lone / gives an empty path.
    std::optional<HttpAddress> parsed;
  } cases[] = {
      {"http://records.example", HttpAddress{"records.example", 80, ""}},
      {"http://127.0.0.1:8080/", HttpAddress{"127.0.0.1", 8080, ""}},
      {"http://host:1/a/b//", HttpAddress{"host", 1, "/a/b"}},
      {"https://records.example", std::nullopt},
      {"records.example", std::nullopt},
      {"http://", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://host:0", std::nullopt},
      {"http://host:65536", std::nullopt},
      {"http://host:8x", std::nullopt},
      {"http://user@host/", std::nullopt},
      {"http://[::1]:80/", std::nullopt},
      {"http://host/a b", std::nullopt},
      {"http://host/a\r\nX: y", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<HttpAddress> parsed = HttpAddress::Parse(c.address);
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value()) << c.address;
    if (!parsed) continue;
    EXPECT_EQ(parsed->host, c.parsed->host) << c.address;
    EXPECT_EQ(parsed->port, c.parsed->port) << c.address;
    EXPECT_EQ(parsed->path, c.parsed->path) << c.address;
  }
  // Port 80 is left out of the header, while 81 has to be named.
  EXPECT_EQ(HttpAddress::Parse("http://h")->HostHeader(), "h");
  EXPECT_EQ(HttpAddress::Parse("http://h:81")->HostHeader(), "h:81");
}

}  // namespace
