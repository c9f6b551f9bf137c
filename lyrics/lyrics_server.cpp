#include "lyrics/lyrics_server.h"

static_assert(VELBRIN_LYRICS_PORT > 0 && VELBRIN_LYRICS_PORT <= 65535, "VELBRIN_LYRICS_PORT must be a TCP port");

LyricsServer ConfiguredLyricsServer() {
  LyricsServer server;
  server.host = VELBRIN_LYRICS_HOST;
  server.port = static_cast<std::uint16_t>(VELBRIN_LYRICS_PORT);
  return server;
}
