/*
 * Cuts a track's bytes into frames and the frames into 100 ms steps, and passes the steps'
 * weighted energy to the gating blocks. Add rejoins frames split between pieces, AddFrames stops
 * at step ends, and WeighFrames runs the filter the constructor chose. EndTrack has to follow the
 * last Add before loudness is read, because the staggered filter is a step behind.
 */
#include "loudness/track_loudness.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kFrameBytes = 4;

}  // namespace

TrackLoudness::TrackLoudness(KWeightingPath path) {
  // Where the processor cannot run the staggered filter, a request for it falls back to the serial
  // one.
  if (path == KWeightingPath::Staggered && IsKWeightingPathAvailable(path)) m_staggered.emplace();
}

void TrackLoudness::Add(const std::uint8_t* data, std::size_t size) {
  if (m_partialBytes > 0) {
    // With 3 bytes kept, a piece of 10 gives 1 to complete the frame; the other 9 make two frames
    // and leave 1 byte kept.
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
  while (frames > 0) {
    // A run ends with its step: at 4000 frames into one, a piece of 1000 is weighed as 410 and
    // then 590.
    const std::size_t run = std::min(frames, GatingBlocks::kFramesPerStep - m_stepFrames);
    m_stepSum += WeighFrames(data, run);
    m_stepFrames += run;
    if (m_stepFrames == GatingBlocks::kFramesPerStep) {
      // The staggered filter's first step gives the sum of a step before the audio.
      if (!m_staggered || m_wholeSteps > 0) m_blocks.AddStep(m_stepSum);
      ++m_wholeSteps;
      m_stepSum = 0;
      m_stepFrames = 0;
    }
    data += run * kFrameBytes;
    frames -= run;
  }
}

void TrackLoudness::EndTrack() {
  // m_stepSum covers the previous step up to m_stepFrames and Drain adds the rest. After 3 whole
  // steps and 100 frames this completes the third; the 100 frames go unmeasured, as on the serial
  // path.
  if (m_staggered && m_wholeSteps > 0) m_blocks.AddStep(m_stepSum + m_staggered->Drain(m_stepFrames));
  m_staggered.reset();
}

double TrackLoudness::WeighFrames(const std::uint8_t* data, std::size_t frames) {
  // m_stepFrames is still the place of the run's first frame, since AddFrames advances it
  // afterwards.
  if (m_staggered) return m_staggered->Weigh(data, m_stepFrames, frames, m_highest, m_lowest);
  // On a copy, so that the filter's state stays in registers: the audio's
  // bytes could alias the members for all the compiler knows.
  KWeighting filter = m_filter;
  StereoSample sum{};
  StereoSample highest = m_highest;
  StereoSample lowest = m_lowest;
  for (std::size_t i = 0; i < frames; ++i, data += kFrameBytes) {
    const StereoSample samples = StereoSampleAt(data);
    highest = highest > samples ? highest : samples;
    lowest = lowest < samples ? lowest : samples;
    const StereoSample weighted = filter.Filter(samples);
    sum += weighted * weighted;
  }
  m_filter = filter;
  m_highest = highest;
  m_lowest = lowest;
  return sum[0] + sum[1];
}

double TrackLoudness::IntegratedLoudness() const { return GatingBlocks::GatedLoudness({&m_blocks}); }

double TrackLoudness::SamplePeak() const {
  // The lowest samples are negated to compare magnitudes: -32768 gives 1.0. The extremes start at
  // zero, so silence gives 0.
  return std::max({m_highest[0], m_highest[1], -m_lowest[0], -m_lowest[1]}) / KWeighting::kFullScale;
}

double TrackLoudness::IntegratedLoudness(const std::vector<const TrackLoudness*>& tracks) {
  if (tracks.empty()) return NAN;
  std::vector<const GatingBlocks*> blocks;
  for (const TrackLoudness* track : tracks) blocks.push_back(&track->m_blocks);
  return GatingBlocks::GatedLoudness(blocks);
}
