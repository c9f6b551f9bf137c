// Feeds arbitrary bytes, as a served AccurateRip record, to the parser,
// holding it to what it promises. The first header, where there is one,
// names the disc, so that inputs reach the track entries.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/little_endian.h"
#include "verify/accuraterip_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AccurateRipDiscId disc;
  if (size >= 13) disc = AccurateRipDiscId{data[0], GetLe32(data + 1), GetLe32(data + 5), GetLe32(data + 9)};
  const AccurateRipRecord record = AccurateRipRecord::Parse(std::span(data, size), disc);
  if (record.problem != RecordProblem::None) {
    if (!record.chunks.empty()) std::abort();
    return 0;
  }
  // A record taken is chunks of the disc's tracks and nothing else.
  const std::size_t chunkBytes = 13 + 9 * static_cast<std::size_t>(disc.audioTracks);
  if (record.chunks.empty() || record.chunks.size() * chunkBytes != size) std::abort();
  for (const AccurateRipChunk& chunk : record.chunks) {
    if (chunk.tracks.size() != static_cast<std::size_t>(disc.audioTracks) || chunk.id1 != disc.id1) std::abort();
  }
  return 0;
}
