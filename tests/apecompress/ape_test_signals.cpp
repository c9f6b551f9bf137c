/*
 * Builds the PCM signals that the encoder tests feed in, and turns digests into text. Each
 * generated signal is a small function of the block index, which Blocks calls in order and
 * PutBlock stores as little-endian bytes. The noise draws on Lcg, whose state advances with each
 * draw, so the number and order of draws are part of a signal: changing either changes the bytes
 * and breaks the golden MD5s.
 */
#include "ape_test_signals.h"

#include <nettle/md5.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The note's generator: x = x * 1664525 + 1013904223 (mod 2^32), from 12345.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed = 12345) : m_x(seed) {}
  // Unsigned arithmetic wraps, which gives the mod 2^32. The seed itself is never returned.
  std::uint32_t Step() { return m_x = m_x * 1664525u + 1013904223u; }
  // Takes the upper half because the low bits of such a generator repeat after short periods. From
  // seed 12345 the first state is 87628868, so the first sample is 1337.
  std::int16_t NextSample() { return static_cast<std::int16_t>(Step() >> 16); }

 private:
  std::uint32_t m_x;
};

// Keeps the low 16 bits of each value: -32768 becomes the bytes 00 80. A value out of range wraps,
// it is not clamped.
void PutBlock(Pcm& pcm, std::int32_t left, std::int32_t right) {
  for (const std::int32_t sample : {left, right}) {
    const auto bits = static_cast<std::uint16_t>(sample);
    pcm.push_back(static_cast<std::uint8_t>(bits));
    pcm.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
}

// Calls the generator exactly once per block, in rising order, which the stateful noise lambdas
// depend on.
template <typename Generator>
Pcm Blocks(std::uint32_t blocks, Generator generator) {
  Pcm pcm;
  pcm.reserve(std::size_t{blocks} * 4);
  for (std::uint32_t i = 0; i < blocks; ++i) {
    const auto [left, right] = generator(i);
    PutBlock(pcm, left, right);
  }
  return pcm;
}

std::int32_t Tone(double hertz, std::uint32_t i, double amplitude) {
  return static_cast<std::int32_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / 44100.0)));
}

}  // namespace

Pcm GoldenLcg() {
  Lcg lcg;
  return Blocks(100000, [&](std::uint32_t) {
    const std::int32_t left = lcg.NextSample();
    return std::pair{left, std::int32_t{lcg.NextSample()}};
  });
}

Pcm GoldenSaw() {
  Lcg lcg;
  return Blocks(150000, [&](std::uint32_t i) {
    const std::uint32_t x = lcg.Step();
    // Rises from -32768 at i % 400 = 0 to 65535 - 32768 = 32767 at 399.
    const auto left = static_cast<std::int16_t>(static_cast<std::int32_t>(i % 400) * 65535 / 399 - 32768);
    // Falls from 32767 with a jitter of -7 to 0 added. At the bottom, -32768 - 7 = -32775 wraps to
    // 32761; clamping it would change the golden bytes.
    const auto right = static_cast<std::int16_t>(32767 - static_cast<std::int32_t>(i % 300) * 65535 / 299 +
                                                 static_cast<std::int32_t>((x >> 28) & 7) - 7);
    return std::pair{std::int32_t{left}, std::int32_t{right}};
  });
}

// Dividing by 64 limits the noise to -512..511. Both samples are drawn even for blocks that drop
// them, so the sequence does not depend on the segment. The last 1001 blocks form a fifth frame,
// which is case 0 again.
Pcm GoldenSegments() {
  Lcg lcg;
  return Blocks(4 * BLOCKS_PER_FRAME_3000 + 1001, [&](std::uint32_t i) {
    const std::int32_t a = lcg.NextSample() / 64;
    const std::int32_t b = lcg.NextSample() / 64;
    switch ((i / BLOCKS_PER_FRAME_3000) % 4) {
      case 0: return std::pair{a, b};
      case 1: return std::pair{0, 0};
      case 2: return std::pair{a, a};
      default: return std::pair{a, 0};
    }
  });
}

Pcm Silence(std::uint32_t blocks) { return Pcm(std::size_t{blocks} * 4, 0); }

Pcm Sine(std::uint32_t blocks) {
  return Blocks(blocks, [](std::uint32_t i) { return std::pair{Tone(440, i, 12000), Tone(660, i, 9000)}; });
}

Pcm MonoSine(std::uint32_t blocks) {
  return Blocks(blocks, [](std::uint32_t i) {
    const std::int32_t sample = Tone(440, i, 20000) + Tone(1234, i, 5000);
    return std::pair{sample, sample};
  });
}

// The channels start at opposite extremes, 65535 apart, which does not fit in 16 bits. Half
// periods of 50 and 37 blocks then shift them against each other.
Pcm FullScaleSquare(std::uint32_t blocks) {
  return Blocks(blocks, [](std::uint32_t i) {
    return std::pair{(i / 50) % 2 == 0 ? 32767 : -32768, (i / 37) % 2 == 0 ? -32768 : 32767};
  });
}

Pcm FullScaleNoise(std::uint32_t blocks, std::uint32_t seed) {
  Lcg lcg(seed);
  return Blocks(blocks, [&](std::uint32_t) {
    const std::int32_t left = lcg.NextSample();
    return std::pair{left, std::int32_t{lcg.NextSample()}};
  });
}

Pcm MixedFrames() {
  // The first silence covers blocks 78728 to 226183, enclosing frame 2 (147456 to 221183); the
  // mono part runs to 373639, enclosing frame 4 (294912 to 368639).
  const std::uint32_t frame = BLOCKS_PER_FRAME_3000;
  // Frame 2 is wholly silent and frame 4 wholly L == R.
  return Concatenate({Sine(frame + 5000), Silence(2 * frame), MonoSine(2 * frame), Sine(frame / 2),
                      FullScaleNoise(1000), Silence(frame + 100), Sine(7)});
}

Pcm Concatenate(const std::vector<Pcm>& parts) {
  Pcm all;
  for (const Pcm& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Md5Hex(const std::uint8_t* data, std::size_t size) {
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, size, data);
  std::uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&context, MD5_DIGEST_SIZE, digest);
  return HexText(digest, MD5_DIGEST_SIZE);
}

// The padding in %02x keeps two digits per byte, so 0x0a gives "0a"; text has room for those and
// the terminator.
std::string HexText(const std::uint8_t* data, std::size_t size) {
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", data[i]);
    hex += text;
  }
  return hex;
}

std::string Md5Hex(const std::vector<std::uint8_t>& bytes) { return Md5Hex(bytes.data(), bytes.size()); }
