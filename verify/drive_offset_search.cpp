#include "verify/drive_offset_search.h"

#include <set>

#include "platform/little_endian.h"
#include "verify/accuraterip_checksum.h"

namespace {

// The v1 checksums the record gives this track, confident or not.
std::set<std::uint32_t> KnownChecksums(const AccurateRipRecord& record, int audioTrack) {
  std::set<std::uint32_t> known;
  for (const AccurateRipChunk& chunk : record.chunks) {
    if (audioTrack < static_cast<int>(chunk.tracks.size())) known.insert(chunk.tracks[static_cast<std::size_t>(audioTrack)].crc);
  }
  return known;
}

}  // namespace

std::vector<int> MatchingReadOffsets(const AccurateRipRecord& record, int audioTrack, bool isFirstTrack,
                                     bool isLastTrack, std::span<const std::uint8_t> audio, int maxOffset) {
  const std::set<std::uint32_t> known = KnownChecksums(record, audioTrack);
  const std::int64_t samples = static_cast<std::int64_t>(audio.size() / 4) - 2 * std::int64_t{maxOffset};
  // Positions a to b (from 1) count; a is the first counted, b the last.
  const std::int64_t a = isFirstTrack ? static_cast<std::int64_t>(AccurateRipChecksum::kFirstCountedOnFirstTrack) : 1;
  const std::int64_t b = samples - (isLastTrack ? static_cast<std::int64_t>(AccurateRipChecksum::kLeftOutOfLastTrack) : 0);
  if (known.empty() || maxOffset < 0 || b < a) return {};
  // The sample at position j of the track read at offset o.
  const auto at = [&](std::int64_t offset, std::int64_t position) {
    return GetLe32(audio.data() + (maxOffset + offset + position - 1) * 4);
  };
  std::uint32_t weighted = 0;  // v1 at offset o
  std::uint32_t plain = 0;     // the counted samples' own sum at offset o
  for (std::int64_t j = a; j <= b; ++j) {
    weighted += static_cast<std::uint32_t>(j) * at(-maxOffset, j);
    plain += at(-maxOffset, j);
  }
  std::vector<int> matches;
  for (int offset = -maxOffset;; ++offset) {
    if (known.count(weighted) != 0) matches.push_back(offset);
    if (offset == maxOffset) break;
    const std::uint32_t leaving = at(offset, a);
    const std::uint32_t coming = at(offset, b + 1);
    weighted = weighted - plain - static_cast<std::uint32_t>(a - 1) * leaving + static_cast<std::uint32_t>(b) * coming;
    plain = plain - leaving + coming;
  }
  return matches;
}
