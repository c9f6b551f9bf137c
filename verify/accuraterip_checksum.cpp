#include "verify/accuraterip_checksum.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace {

constexpr std::size_t kSampleBytes = 4;

}  // namespace

void AccurateRipChecksum::Sums::Add(std::uint64_t position, std::uint32_t sample) {
  const std::uint64_t product = position * sample;
  v1 += static_cast<std::uint32_t>(product);
  v2 += static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
}

void AccurateRipChecksum::Sums::Subtract(std::uint64_t position, std::uint32_t sample) {
  const std::uint64_t product = position * sample;
  v1 -= static_cast<std::uint32_t>(product);
  v2 -= static_cast<std::uint32_t>(product) + static_cast<std::uint32_t>(product >> 32);
}

AccurateRipChecksum::AccurateRipChecksum(bool isFirstTrack, bool isLastTrack)
    : m_firstCounted(isFirstTrack ? kFirstCountedOnFirstTrack : 1), m_bLastTrack(isLastTrack) {
  if (isLastTrack) m_tail.resize(kLeftOutOfLastTrack);
}

void AccurateRipChecksum::Add(const std::uint8_t* data, std::size_t size) {
  // A sample split between two pieces is completed from the second.
  while (m_partialBytes > 0 && size > 0) {
    m_partial[m_partialBytes++] = *data++;
    --size;
    if (m_partialBytes == kSampleBytes) {
      AddSample(GetLe32(m_partial.data()));
      m_partialBytes = 0;
    }
  }
  for (; size >= kSampleBytes; data += kSampleBytes, size -= kSampleBytes) AddSample(GetLe32(data));
  std::copy_n(data, size, m_partial.begin());
  m_partialBytes += size;
}

void AccurateRipChecksum::AddSample(std::uint32_t sample) {
  const std::uint64_t position = ++m_samples;
  if (position >= m_firstCounted) m_sums.Add(position, sample);
  if (m_bLastTrack) m_tail[position % m_tail.size()] = sample;
}

AccurateRipChecksum::Sums AccurateRipChecksum::Finished() const {
  Sums sums = m_sums;
  if (!m_bLastTrack) return sums;
  const std::uint64_t leftOut = std::min<std::uint64_t>(m_samples, kLeftOutOfLastTrack);
  for (std::uint64_t position = m_samples - leftOut + 1; position <= m_samples; ++position) {
    if (position >= m_firstCounted) sums.Subtract(position, m_tail[position % m_tail.size()]);
  }
  return sums;
}

std::uint32_t AccurateRipChecksum::V1() const { return Finished().v1; }

std::uint32_t AccurateRipChecksum::V2() const { return Finished().v2; }
