/*
 * Sums a track's 32-bit samples, weighted by position, while its bytes arrive in pieces. Add
 * rejoins samples split between pieces, AddSamples numbers them and skips the uncounted start, and
 * Sums::Add weights them run by run, with SSE2 where the build has it. On a last track every
 * counted sample is summed at once and the newest are also kept in the ring m_tail. Finished takes
 * those off a copy of the sums, so V1 and V2 can be asked at any point and adding can go on
 * afterwards.
 */
#include "verify/accuraterip_checksum.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kSampleBytes = 4;

// A run of samples weighted by positions that share their high 32 bits:
// the low and the high halves of the products of the low 32 bits, and the
// plain sum of the samples, each modulo 2^32.
struct RunSums {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  std::uint32_t samples = 0;
};

// The sums passed in are the starting value, which lets the SSE2 path hand over its totals along
// with the samples left over.
RunSums PlainRunSums(const std::uint8_t* data, std::size_t count, std::uint32_t position, RunSums sums) {
  for (std::size_t i = 0; i < count; ++i, ++position) {
    const std::uint32_t sample = GetLe32(data + i * kSampleBytes);
    const std::uint64_t product = std::uint64_t{position} * sample;
    // Position 3 and sample 0x80000000 give 0x180000000, so low gains 0x80000000 and high gains 1.
    sums.low += static_cast<std::uint32_t>(product);
    sums.high += static_cast<std::uint32_t>(product >> 32);
    sums.samples += sample;
  }
  return sums;
}

#if defined(__SSE2__)
// Four samples a step. pmuludq multiplies the even 32-bit lanes into 64-bit
// products; adding those as 32-bit lanes keeps the low and the high halves
// apart, each wrapping as the sums do.
RunSums Sse2RunSums(const std::uint8_t* data, std::size_t count, std::uint32_t position) {
  constexpr std::size_t kStep = 4;
  // Each position sits in the low half of a 64-bit lane, the half the multiplication reads. From
  // position 1, even holds 1 and 3 and odd holds 2 and 4.
  __m128i even = _mm_setr_epi32(static_cast<int>(position), 0, static_cast<int>(position + 2), 0);
  __m128i odd = _mm_setr_epi32(static_cast<int>(position + 1), 0, static_cast<int>(position + 3), 0);
  const __m128i step = _mm_setr_epi32(kStep, 0, kStep, 0);
  __m128i products = _mm_setzero_si128();
  __m128i samples = _mm_setzero_si128();
  // Of 9 samples, 8 are done here and the last goes to PlainRunSums.
  const std::size_t vectorised = count - count % kStep;
  for (std::size_t i = 0; i < vectorised; i += kStep) {
    // An unaligned load, because the data may start at any byte address.
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i * kSampleBytes));
    products = _mm_add_epi32(products, _mm_mul_epu32(four, even));
    // The shift moves the second and fourth samples into the lanes that are multiplied.
    products = _mm_add_epi32(products, _mm_mul_epu32(_mm_srli_epi64(four, 32), odd));
    samples = _mm_add_epi32(samples, four);
    even = _mm_add_epi32(even, step);
    odd = _mm_add_epi32(odd, step);
  }
  std::uint32_t productLanes[kStep];
  std::uint32_t sampleLanes[kStep];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(productLanes), products);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(sampleLanes), samples);
  // Lanes 0 and 2 hold low halves, lanes 1 and 3 high halves.
  const RunSums folded{productLanes[0] + productLanes[2], productLanes[1] + productLanes[3],
                       sampleLanes[0] + sampleLanes[1] + sampleLanes[2] + sampleLanes[3]};
  return PlainRunSums(data + vectorised * kSampleBytes, count - vectorised,
                      position + static_cast<std::uint32_t>(vectorised), folded);
}
#endif

RunSums RunSumsOf(const std::uint8_t* data, std::size_t count, std::uint32_t position) {
#if defined(__SSE2__)
  return Sse2RunSums(data, count, position);
#else
  return PlainRunSums(data, count, position, {});
#endif
}

}  // namespace

void AccurateRipChecksum::Sums::Add(const std::uint8_t* data, std::size_t count, std::uint64_t position) {
  while (count > 0) {
    // A run ends where the position's low half wraps; position * sample
    // then adds (position >> 32) * sample to the product's high half.
    const std::uint64_t untilWrap = (std::uint64_t{1} << 32) - (position & 0xFFFFFFFFu);
    // From position 0xFFFFFFFE two samples are left before the wrap; the next run then starts at
    // 2^32 with a low half of 0.
    const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(count, untilWrap));
    const RunSums sums = RunSumsOf(data, run, static_cast<std::uint32_t>(position));
    v1 += sums.low;
    v2 += sums.low + sums.high + static_cast<std::uint32_t>(position >> 32) * sums.samples;
    data += run * kSampleBytes;
    count -= run;
    position += run;
  }
}

void AccurateRipChecksum::Sums::Subtract(std::uint64_t position, std::uint32_t sample) {
  // Undoes exactly what Add put in for this sample: both work modulo 2^32, so earlier wrapping
  // does not matter.
  const std::uint64_t product = position * sample;
  v1 -= static_cast<std::uint32_t>(product);
  v2 -= static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
}

AccurateRipChecksum::AccurateRipChecksum(bool isFirstTrack, bool isLastTrack)
    : m_firstCounted(isFirstTrack ? kFirstCountedOnFirstTrack : 1), m_bLastTrack(isLastTrack) {
  if (isLastTrack) m_tail.resize(kLeftOutOfLastTrack * kSampleBytes);
}

void AccurateRipChecksum::Add(const std::uint8_t* data, std::size_t size) {
  // A sample split between two pieces is completed from the second.
  if (m_partialBytes > 0) {
    // With two pieces of 6 bytes, the first yields one sample and holds 2 bytes back; the second
    // completes that sample with 2 bytes and yields one more from its other 4.
    const std::size_t taken = std::min(size, kSampleBytes - m_partialBytes);
    std::copy_n(data, taken, m_partial.begin() + static_cast<std::ptrdiff_t>(m_partialBytes));
    m_partialBytes += taken;
    data += taken;
    size -= taken;
    // The piece was too short to finish the sample, which waits in m_partial for the next call.
    if (m_partialBytes < kSampleBytes) return;
    AddSamples(m_partial.data(), 1);
    m_partialBytes = 0;
  }
  AddSamples(data, size / kSampleBytes);
  m_partialBytes = size % kSampleBytes;
  std::copy_n(data + size - m_partialBytes, m_partialBytes, m_partial.begin());
}

void AccurateRipChecksum::AddSamples(const std::uint8_t* data, std::size_t count) {
  // Taken before m_samples moves on, as positions count from 1. KeepTail, called last, needs
  // m_samples to include this run already.
  const std::uint64_t first = m_samples + 1;
  m_samples += count;
  // If a first track begins with a run of 3000 samples, 2939 are skipped and the sum starts at
  // position 2940.
  const std::uint64_t skipped = first < m_firstCounted ? std::min<std::uint64_t>(count, m_firstCounted - first) : 0;
  m_sums.Add(data + skipped * kSampleBytes, count - skipped, first + skipped);
  if (m_bLastTrack) KeepTail(data, count);
}

void AccurateRipChecksum::KeepTail(const std::uint8_t* data, std::size_t count) {
  // Only the run's last samples can be among the track's last.
  const std::size_t kept = std::min(count, kLeftOutOfLastTrack);
  const std::uint8_t* from = data + (count - kept) * kSampleBytes;
  // The slot of the first kept sample. After 3000 samples in one call the kept ones start at
  // position 61, so 2879 go into slots 61 to 2939 and the other 61 wrap round to slot 0.
  std::size_t slot = static_cast<std::size_t>((m_samples - kept + 1) % kLeftOutOfLastTrack);
  for (std::size_t left = kept; left > 0;) {
    const std::size_t piece = std::min(left, kLeftOutOfLastTrack - slot);
    std::memcpy(m_tail.data() + slot * kSampleBytes, from, piece * kSampleBytes);
    from += piece * kSampleBytes;
    left -= piece;
    slot = 0;
  }
}

AccurateRipChecksum::Sums AccurateRipChecksum::Finished() const {
  Sums sums = m_sums;
  if (!m_bLastTrack) return sums;
  // A track shorter than the part left out loses all its samples, and both sums come back to zero.
  const std::uint64_t leftOut = std::min<std::uint64_t>(m_samples, kLeftOutOfLastTrack);
  for (std::uint64_t position = m_samples - leftOut + 1; position <= m_samples; ++position) {
    // Must use the same position-to-slot rule as KeepTail.
    const std::uint8_t* sample = m_tail.data() + position % kLeftOutOfLastTrack * kSampleBytes;
    // On a track that is both first and last, positions before m_firstCounted were never added, so
    // taking them off would spoil the sums.
    if (position >= m_firstCounted) sums.Subtract(position, GetLe32(sample));
  }
  return sums;
}

// Each call goes through the tail again on a last track, up to 2940 subtractions.
std::uint32_t AccurateRipChecksum::V1() const { return Finished().v1; }

std::uint32_t AccurateRipChecksum::V2() const { return Finished().v2; }
