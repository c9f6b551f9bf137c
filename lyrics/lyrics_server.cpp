#include "lyrics/lyrics_server.h"

#include <cstdlib>
#include <optional>

#include "net/http_address.h"

static_assert(VELBRIN_LYRICS_PORT > 0 && VELBRIN_LYRICS_PORT <= 65535, "VELBRIN_LYRICS_PORT must be a TCP port");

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
  const std::optional<HttpAddress> address = HttpAddress::Parse(fromEnvironment);
  if (address && address->path.empty()) {
    server.host = address->host;
    server.port = address->port;
  }
  return server;
}
