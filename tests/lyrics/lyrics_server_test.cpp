/*
 * Checks how ConfiguredLyricsServer splits VELBRIN_LYRICS_URL into a host and a port. A URL it
 * cannot use gives an empty host with port 80, while an unset variable gives the host that was
 * built in.
 */
#include "lyrics/lyrics_server.h"

#include <gtest/gtest.h>

#include "tests/fixtures/scoped_environment.h"

namespace {

TEST(LyricsServer, VelbrinLyricsUrlNamesTheServer) {
  EXPECT_EQ(ConfiguredLyricsServer().host, "127.0.0.1") << "ctest points the lyrics at a closed loopback port";
  EXPECT_EQ(ConfiguredLyricsServer().port, 9);
  const struct {
    const char* url;
    const char* host;
    // A URL without a port gets 80. A port of 0, one above 65535 or one with a letter in it makes
    // the whole URL unusable.
    std::uint16_t port;
  } cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1", 8080},
      {"http://lrc.test", "lrc.test", 80},
      {"http://lrc.test:81/", "lrc.test", 81},
      // Unusable: no server at all, never the build's.
      {"https://lrc.test", "", 80},
      {"http://lrc.test/lyrics", "", 80},
      {"lrc.test:80", "", 80},
      {"http://", "", 80},
      {"http://:81/", "", 80},
      {"http://lrc.test:0", "", 80},
      {"http://lrc.test:65536", "", 80},
      {"http://lrc.test:8x", "", 80},
      {"http://user@lrc.test/", "", 80},
      {"http://[::1]:80/", "", 80},
      {"http://lrc.test\r\nX: y", "", 80},
  };
  for (const auto& c : cases) {
    // Has to stay in scope until the server is read, as the variable is looked up at the time of
    // the call.
    const ScopedEnvironment url("VELBRIN_LYRICS_URL", c.url);
    const LyricsServer server = ConfiguredLyricsServer();
    EXPECT_EQ(server.host, c.host) << c.url;
    EXPECT_EQ(server.port, c.port) << c.url;
  }
  const ScopedEnvironment unset("VELBRIN_LYRICS_URL", std::nullopt);
  EXPECT_EQ(ConfiguredLyricsServer().host, VELBRIN_LYRICS_HOST);
}

}  // namespace
