#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

// Where the lyrics come from. The host name is also the "Host" line of both
// requests and what the search reply is searched for.
struct LyricsServer {
  std::string host;
  std::uint16_t port = 80;
  // The longest one exchange (connect, send, receive) may take, so a silent
  // or stalling server cannot hold a lyrics thread for ever.
  std::chrono::milliseconds timeout{30000};
  // True once the conversion was stopped: an exchange gives up at once.
  // Empty: it runs to its end or its time-out.
  std::function<bool()> stopped;
};

// The server VELBRIN_LYRICS_URL ("http://host[:port]") names, else the one
// the build names (VELBRIN_LYRICS_HOST, VELBRIN_LYRICS_PORT). An override
// that is no such address leaves the host empty: nothing is asked.
LyricsServer ConfiguredLyricsServer();
