/*
 * Measures each track's peak from the lowest and highest sample of every chunk, sixteen samples a
 * step where SSE2 is available. Chunks may end inside a sample, so the odd byte waits in
 * m_pendingByte for the next chunk. A track's peak reaches m_done only when its data ends; Of
 * reads it from there.
 */
#include "verify/peak_levels.h"

#include <algorithm>

#include "platform/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kSampleBytes = 2;

// The smallest and the largest of a run of 16-bit samples: the peak
// magnitude is the larger of -lowest and highest.
struct Extremes {
  // Kept as int because -lowest can be 32768, one more than 16 bits can hold.
  int lowest = 0;
  int highest = 0;
};

int Sample(const std::uint8_t* at) { return static_cast<std::int16_t>(GetLe16(at)); }

Extremes PlainExtremes(const std::uint8_t* data, std::size_t count, Extremes extremes) {
  for (std::size_t i = 0; i < count; ++i) {
    const int sample = Sample(data + i * kSampleBytes);
    extremes.lowest = std::min(extremes.lowest, sample);
    extremes.highest = std::max(extremes.highest, sample);
  }
  return extremes;
}

#if defined(__SSE2__)
// Folds the eight 16-bit lanes into the first.
__m128i AcrossLanes(__m128i lanes, __m128i (*pick)(__m128i, __m128i)) {
  // Compares the 64-bit halves, then neighbouring 32-bit pairs, then the two lanes of each pair;
  // only the first lane is meaningful afterwards.
  lanes = pick(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
  lanes = pick(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
  return pick(lanes, _mm_srli_epi32(lanes, 16));
}

// Plain functions, so that AcrossLanes can take them by pointer.
__m128i Min16(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
__m128i Max16(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }

// Sixteen samples a step, in two pairs of running extremes so that each
// step does not wait for the one before.
Extremes Sse2Extremes(const std::uint8_t* data, std::size_t count) {
  constexpr std::size_t kStep = 16;
  __m128i lowest[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  __m128i highest[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  // Of 35 samples, 32 go through the loop and 3 are left to PlainExtremes.
  const std::size_t vectorised = count - count % kStep;
  for (std::size_t i = 0; i < vectorised; i += kStep) {
    const auto* at = reinterpret_cast<const __m128i*>(data + i * kSampleBytes);
    for (int half = 0; half < 2; ++half) {
      // The load must allow any address, since a chunk can start anywhere and OnAudioChunk may
      // step one byte into it.
      const __m128i samples = _mm_loadu_si128(at + half);
      lowest[half] = _mm_min_epi16(lowest[half], samples);
      highest[half] = _mm_max_epi16(highest[half], samples);
    }
  }
  // The low 32 bits hold two lanes; the cast keeps the first and its sign.
  const Extremes folded{
      static_cast<std::int16_t>(_mm_cvtsi128_si32(AcrossLanes(_mm_min_epi16(lowest[0], lowest[1]), Min16))),
      static_cast<std::int16_t>(_mm_cvtsi128_si32(AcrossLanes(_mm_max_epi16(highest[0], highest[1]), Max16)))};
  return PlainExtremes(data + vectorised * kSampleBytes, count - vectorised, folded);
}
#endif

Extremes ExtremesOf(const std::uint8_t* data, std::size_t count) {
#if defined(__SSE2__)
  return Sse2Extremes(data, count);
#else
  return PlainExtremes(data, count, {});
#endif
}

}  // namespace

void PeakLevels::OnTrackStart(int track) {
  m_done.erase(track);
  m_nCurrentTrack = track;
  m_nPeak = 0;
  m_pendingByte.reset();
}

void PeakLevels::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  // Chunks of 3 and 5 bytes make one sample and a pending byte, then the joined sample and two
  // more. An empty chunk leaves the pending byte waiting.
  if (m_pendingByte && size > 0) {
    const std::uint8_t sample[kSampleBytes] = {*m_pendingByte, *data};
    m_pendingByte.reset();
    OnWholeSamples(sample, 1);
    ++data;
    --size;
  }
  OnWholeSamples(data, size / kSampleBytes);
  if (size % kSampleBytes != 0) m_pendingByte = data[size - 1];
}

void PeakLevels::OnWholeSamples(const std::uint8_t* data, std::size_t count) {
  const Extremes extremes = ExtremesOf(data, count);
  m_nPeak = std::max({m_nPeak, -extremes.lowest, extremes.highest});
}

void PeakLevels::OnTrackDataEnd() { m_done[m_nCurrentTrack] = m_nPeak; }

// Nothing needs erasing, because OnTrackStart already removed any earlier peak of this track.
void PeakLevels::OnTrackAbandoned() { m_nCurrentTrack = 0; }

std::optional<int> PeakLevels::Of(int track) const {
  const auto found = m_done.find(track);
  if (found == m_done.end()) return std::nullopt;
  return found->second;
}
