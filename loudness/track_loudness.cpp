#include "loudness/track_loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned long kSampleRate = 44100;
constexpr std::size_t kFrameBytes = 4;
// Frames converted per call, so a large piece needs no large buffer.
constexpr std::size_t kFramesPerBatch = 4096;

}  // namespace

struct TrackLoudness::State {
  ebur128_state* meter = nullptr;
  ~State() { ebur128_destroy(&meter); }
};

TrackLoudness::TrackLoudness() : m_state(std::make_unique<State>()) {
  m_state->meter = ebur128_init(kChannels, kSampleRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK);
  m_valid = m_state->meter != nullptr;
}

TrackLoudness::~TrackLoudness() = default;

void TrackLoudness::Add(const std::uint8_t* data, std::size_t size) {
  if (m_partialBytes > 0) {
    const std::size_t taken = std::min(kFrameBytes - m_partialBytes, size);
    std::memcpy(m_partialFrame + m_partialBytes, data, taken);
    m_partialBytes += taken;
    data += taken;
    size -= taken;
    if (m_partialBytes < kFrameBytes) return;
    AddFrames(m_partialFrame, 1);
    m_partialBytes = 0;
  }
  const std::size_t frames = size / kFrameBytes;
  AddFrames(data, frames);
  m_partialBytes = size % kFrameBytes;
  std::memcpy(m_partialFrame, data + frames * kFrameBytes, m_partialBytes);
}

void TrackLoudness::AddFrames(const std::uint8_t* data, std::size_t frames) {
  short samples[kFramesPerBatch * kChannels];
  while (frames > 0 && m_valid) {
    const std::size_t batch = std::min(frames, kFramesPerBatch);
    // The drive's byte order, whatever the machine's.
    for (std::size_t i = 0; i < batch * kChannels; ++i) {
      samples[i] = static_cast<short>(static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    }
    m_valid = ebur128_add_frames_short(m_state->meter, samples, batch) == EBUR128_SUCCESS;
    data += batch * kFrameBytes;
    frames -= batch;
  }
}

double TrackLoudness::IntegratedLoudness() const {
  if (!m_valid) return NAN;
  double loudness = NAN;
  return ebur128_loudness_global(m_state->meter, &loudness) == EBUR128_SUCCESS ? loudness : NAN;
}

double TrackLoudness::SamplePeak() const {
  if (!m_valid) return NAN;
  double peak = 0;
  double channelPeak = 0;
  for (unsigned channel = 0; channel < kChannels; ++channel) {
    if (ebur128_sample_peak(m_state->meter, channel, &channelPeak) != EBUR128_SUCCESS) return NAN;
    peak = std::max(peak, channelPeak);
  }
  return peak;
}

double TrackLoudness::IntegratedLoudness(const std::vector<const TrackLoudness*>& tracks) {
  std::vector<ebur128_state*> meters;
  for (const TrackLoudness* track : tracks) {
    if (!track->m_valid) return NAN;
    meters.push_back(track->m_state->meter);
  }
  if (meters.empty()) return NAN;
  double loudness = NAN;
  return ebur128_loudness_global_multiple(meters.data(), meters.size(), &loudness) == EBUR128_SUCCESS ? loudness
                                                                                                         : NAN;
}
