#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// Where the lyrics come from. The host name is also the "Host" line of both
// requests and what the search reply is searched for.
struct LyricsServer {
  std::string host;
  std::uint16_t port = 80;
  // The longest one exchange (connect, send, receive) may take, so a silent
  // or stalling server cannot hold a lyrics thread for ever.
  std::chrono::milliseconds timeout{30000};
};

// The server the build names (VELBRIN_LYRICS_HOST, VELBRIN_LYRICS_PORT).
LyricsServer ConfiguredLyricsServer();
