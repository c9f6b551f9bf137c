/*
 * Checks that the offset search finds the read offset at which a track's audio matches a record.
 * For each case, the v1 checksum at a chosen offset is computed directly and placed in a made-up
 * record; the search must then return that offset alone, and nothing for another track.
 */
#include "verify/drive_offset_search.h"

#include <gtest/gtest.h>

#include <random>

#include "verify/accuraterip_checksum.h"

namespace {

constexpr int kMaxOffset = 2000;
// This is 7657 samples, of which 7657 - 5880 = 1777 remain for an only track. The extra 13 keep
// the length from being a whole number of sectors.
constexpr std::size_t kTrackSamples = 13 * 588 + 13;  // longer than the 10 sectors an only track leaves out

// The drive's audio around a track: kMaxOffset samples either side.
std::vector<std::uint8_t> DriveAudio(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> audio((kTrackSamples + 2 * kMaxOffset) * 4);
  for (std::uint8_t& byte : audio) byte = static_cast<std::uint8_t>(random());
  return audio;
}

// v1 of the track as a rip at this offset reads it, computed the plain way.
std::uint32_t V1At(const std::vector<std::uint8_t>& audio, int offset, bool first, bool last) {
  AccurateRipChecksum checksum(first, last);
  // The track lies kMaxOffset samples into the buffer, so offset -2000 starts at its first byte
  // and +2000 ends exactly at its last.
  checksum.Add(audio.data() + (kMaxOffset + offset) * 4, kTrackSamples * 4);
  return checksum.V1();
}

// The matching entry sits in the second chunk, so a search that stopped at the first would miss
// it. audioTrack counts from 0 here.
AccurateRipRecord RecordHolding(std::uint32_t crc, int audioTracks, int audioTrack) {
  AccurateRipChunk chunk;
  chunk.tracks.resize(static_cast<std::size_t>(audioTracks));
  chunk.tracks[static_cast<std::size_t>(audioTrack)] = {3, crc, 0};
  AccurateRipChunk other;
  other.tracks.resize(static_cast<std::size_t>(audioTracks), {1, 0x0BADF00D, 0});
  return {{other, chunk}, RecordProblem::None};
}

TEST(DriveOffsetSearch, FindsTheOffsetAtWhichTheTrackMatchesTheRecord) {
  struct Case {
    const char* name;
    bool first;
    bool last;
    int offset;
  } cases[] = {
      {"middle track, a drive that reads late", false, false, 6},
      {"first track, early, at the edge of the search", true, false, -kMaxOffset},
      {"last track, late, at the other edge", false, true, kMaxOffset},
      {"only track, a sector and more", true, true, -667},
  };
  for (const Case& c : cases) {
    // Adding 5000 keeps the seed positive for negative offsets and gives each case audio of its
    // own.
    const std::vector<std::uint8_t> audio = DriveAudio(static_cast<unsigned>(c.offset + 5000));
    const AccurateRipRecord record = RecordHolding(V1At(audio, c.offset, c.first, c.last), 3, 1);
    EXPECT_EQ(MatchingReadOffsets(record, 1, c.first, c.last, audio, kMaxOffset), std::vector<int>{c.offset})
        << c.name;
    EXPECT_TRUE(MatchingReadOffsets(record, 0, c.first, c.last, audio, kMaxOffset).empty())
        << c.name << ": another track's entry matches nothing";
  }
}

}  // namespace
