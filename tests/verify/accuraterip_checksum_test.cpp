/*
 * Checks the track checksums against a slow calculation made straight from the definition, and
 * against fixed cases. Random samples become bytes, go through the checksummer in pieces of
 * several sizes, and the result is compared with the sums from Naive. Further tests pin the exact
 * edges of the left-out stretches, the CRC, and how the disc-wide class follows a read from track
 * start through chunks to its end or abandonment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "verify/disc_checksums.h"
#include "verify/track_checksummer.h"

namespace {

// Stereo samples in a sector; five sectors make the 2940 used as a limit throughout.
constexpr std::uint64_t kSector = 588;

// Stereo samples as 32-bit words whose products overflow 32 bits, so that
// v1 and v2 differ.
std::vector<std::uint32_t> Samples(std::size_t count, unsigned seed) {
  // A fixed seed gives the same samples on every run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::vector<std::uint32_t> samples(count);
  for (std::uint32_t& sample : samples) sample = static_cast<std::uint32_t>(random());
  return samples;
}

std::vector<std::uint8_t> Pcm(const std::vector<std::uint32_t>& samples) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t sample : samples) {
    // Low byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(sample >> (8 * i)));
  }
  return bytes;
}

// The checksums straight from their definition: position p from 1 counts
// unless the first track has p < 2940 or the last has p > n - 2940.
struct Expected {
  std::uint32_t v1 = 0;
  std::uint32_t v2 = 0;
};
Expected Naive(const std::vector<std::uint32_t>& samples, bool first, bool last) {
  Expected sums;
  const std::uint64_t n = samples.size();
  for (std::uint64_t p = 1; p <= n; ++p) {
    // Written as a sum because n - 2940 would wrap round for a shorter track. With both flags set,
    // 5879 samples leave nothing to count, 5880 leave only p = 2940, and 5881 leave 2940 and 2941.
    if ((first && p < 5 * kSector) || (last && p + 5 * kSector > n)) continue;
    const std::uint64_t product = p * samples[p - 1];
    sums.v1 += static_cast<std::uint32_t>(product);
    // v2 also adds the upper half of the product, which v1 drops. For p = 3 and the sample
    // 0x80000000 the product is 0x180000000, so v1 gains 0x80000000 and v2 gains 0x80000001. Both
    // sums wrap at 32 bits.
    sums.v2 += static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
  }
  return sums;
}

// The last piece is cut to what remains, and empty input makes no Add call at all. A piece of zero
// would never advance.
TrackChecksums InPieces(const std::vector<std::uint8_t>& pcm, bool first, bool last, std::size_t piece) {
  TrackChecksummer checksummer(first, last);
  for (std::size_t at = 0; at < pcm.size(); at += piece) {
    checksummer.Add(pcm.data() + at, std::min(piece, pcm.size() - at));
  }
  return checksummer.Result();
}

TEST(AccurateRipChecksum, MatchesTheDefinitionForEveryPlaceOnTheDiscAndLength) {
  struct Place {
    const char* name;
    bool first;
    bool last;
  } places[] = {{"middle", false, false}, {"first", true, false}, {"last", false, true}, {"only", true, true}};
  // Shorter than the five sectors left out, around them, around both ends
  // of an only track, and several sectors long.
  const std::size_t lengths[] = {0, 1, 2939, 2940, 2941, 5879, 5880, 5881, 7 * kSector + 13};
  // Whole sectors as the drive reads them, and pieces that split samples.
  const std::size_t pieces[] = {kSector * 4, 7, 1 << 20};
  unsigned seed = 1;
  for (const Place& place : places) {
    for (const std::size_t length : lengths) {
      const std::vector<std::uint32_t> samples = Samples(length, seed++);
      const Expected expected = Naive(samples, place.first, place.last);
      for (const std::size_t piece : pieces) {
        const TrackChecksums sums = InPieces(Pcm(samples), place.first, place.last, piece);
        const std::string name = std::string(place.name) + " track of " + std::to_string(length) +
                                 " samples in pieces of " + std::to_string(piece);
        EXPECT_EQ(sums.accurateRipV1, expected.v1) << name;
        EXPECT_EQ(sums.accurateRipV2, expected.v2) << name;
        EXPECT_EQ(sums.bytes, length * 4) << name;
      }
    }
  }
  // If the two sums agreed on this data, the comparisons above could not notice one being returned
  // for the other.
  const std::vector<std::uint32_t> samples = Samples(3000, 99);
  EXPECT_NE(InPieces(Pcm(samples), false, false, 4096).accurateRipV1,
            InPieces(Pcm(samples), false, false, 4096).accurateRipV2)
      << "the samples are meant to tell v1 from v2";
}

// Which single sample changes the checksum tells where the left-out stretch
// ends, whatever the naive formula says.
TEST(AccurateRipChecksum, LeavesOutTheFirst2939AndTheLast2940Samples) {
  constexpr std::size_t kLength = 10 * kSector;
  const std::vector<std::uint32_t> samples = Samples(kLength, 7);
  struct Case {
    const char* name;
    bool first;
    bool last;
    std::size_t position;  // from 1
    // Whether the sample should affect the sums. In the 5880 samples used, position 2941 is the
    // 2940th from the end and is left out, since 2941 + 2940 exceeds 5880; position 2940 just
    // reaches it and counts.
    bool counts;
  } cases[] = {
      {"first track, sample 2939", true, false, 2939, false},
      {"first track, sample 2940", true, false, 2940, true},
      {"last track, 2940th sample from the end", false, true, kLength - 2939, false},
      {"last track, 2941st sample from the end", false, true, kLength - 2940, true},
      {"middle track, first sample", false, false, 1, true},
      {"middle track, last sample", false, false, kLength, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> changed = samples;
    // Raising sample p by one moves v1 by p modulo 2^32, which is never zero here, so a counted
    // sample always shows.
    changed[c.position - 1] += 1;
    const TrackChecksums before = InPieces(Pcm(samples), c.first, c.last, 4096);
    const TrackChecksums after = InPieces(Pcm(changed), c.first, c.last, 4096);
    EXPECT_EQ(before.accurateRipV1 != after.accurateRipV1, c.counts) << c.name;
    EXPECT_EQ(before.accurateRipV2 != after.accurateRipV2, c.counts) << c.name;
    EXPECT_NE(before.copyCrc, after.copyCrc) << c.name << ": the copy CRC covers every byte";
  }
}

TEST(TrackChecksummer, CopyCrcIsTheCrc32OfTheBytesInAnyPieces) {
  const std::string check = "123456789";  // CRC-32's published check value is cbf43926
  const std::vector<std::uint8_t> bytes(check.begin(), check.end());
  for (const std::size_t piece : {1, 2, 9}) {
    EXPECT_EQ(InPieces(bytes, false, false, piece).copyCrc, 0xCBF43926u) << piece;
  }
}

// An Enhanced CD's layout: the last audio track comes before the data track.
TEST(DiscChecksums, KeepsEachAudioTrackReadWholeWithItsPlaceOnTheDisc) {
  // Track 3 must be treated as the last although track 4 follows it, because track 4 is not audio.
  const DiscToc toc{{{0, true}, {100, true}, {200, true}, {400, false}}, 600};
  const std::vector<std::uint32_t> samples = Samples(12 * kSector, 5);
  const std::vector<std::uint8_t> pcm = Pcm(samples);
  DiscChecksums disc(toc);
  for (const int track : {1, 2, 3, 4}) {
    disc.OnTrackStart(track);
    // 1001 bytes are 250 samples and one byte, so a sample is split between the two chunks.
    disc.OnAudioChunk(pcm.data(), 1001);
    disc.OnAudioChunk(pcm.data() + 1001, pcm.size() - 1001);
    if (track == 2) {
      disc.OnTrackAbandoned();
    } else {
      disc.OnTrackDataEnd();
    }
  }
  // Both expectations come from the same samples, as every track is fed identical data; only the
  // place on the disc tells tracks 1 and 3 apart.
  const Expected first = Naive(samples, true, false);
  const Expected last = Naive(samples, false, true);
  ASSERT_TRUE(disc.Of(1).has_value());
  EXPECT_EQ(disc.Of(1)->accurateRipV2, first.v2);
  EXPECT_EQ(disc.Of(2), std::nullopt) << "abandoned";
  ASSERT_TRUE(disc.Of(3).has_value());
  EXPECT_EQ(disc.Of(3)->accurateRipV2, last.v2) << "the last audio track";
  EXPECT_EQ(disc.Of(4), std::nullopt) << "a data track has no checksums";

  // A track read again starts over.
  disc.OnTrackStart(1);
  disc.OnAudioChunk(pcm.data(), 4 * kSector);
  EXPECT_EQ(disc.Of(1), std::nullopt) << "while it is read again";
  disc.OnTrackDataEnd();
  // 2352 bytes, not the 28224 of the first reading or the total of both, show that nothing was
  // carried over.
  EXPECT_EQ(disc.Of(1)->bytes, 4 * kSector);
}

}  // namespace
