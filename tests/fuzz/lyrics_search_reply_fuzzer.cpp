// Feeds arbitrary bytes, as a lyrics server's search reply, to the search
// for the lyrics file it names; what is found goes into a request line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lyrics/search_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> target = LyricsFileTarget(reply, "127.0.0.1");
  if (!target) return 0;
  if (target->empty() || target->front() != '/') std::abort();
  for (const char c : *target) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F || c == '#') std::abort();
  }
  return 0;
}
