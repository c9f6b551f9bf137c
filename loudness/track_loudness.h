#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "loudness/gating_blocks.h"
#include "loudness/k_weighting.h"
#include "loudness/k_weighting_path.h"
#include "loudness/staggered_k_weighting.h"

// The EBU R 128 measurement of one track of CD audio (16-bit little-endian
// stereo at 44.1 kHz), fed in pieces of any size as the track is read. It
// runs on the reading thread beside the checksums, so it is ours rather than
// a general meter's: one sample rate, two channels, and a filter whose
// recursion is as short as it can be.
class TrackLoudness {
 public:
  explicit TrackLoudness(KWeightingPath path = FastestKWeightingPath());

  void Add(const std::uint8_t* data, std::size_t size);
  // Once the track's audio has all been added: what the filter still holds
  // is measured.
  void EndTrack();

  // Integrated loudness in LUFS; minus infinity for silence or audio too
  // short to hold one 400 ms block.
  double IntegratedLoudness() const;
  // The highest sample magnitude, 1.0 being full scale.
  double SamplePeak() const;

  // The integrated loudness of several tracks as one programme: the gating
  // runs over all their blocks together, not over their averages. NaN when
  // there are none.
  static double IntegratedLoudness(const std::vector<const TrackLoudness*>& tracks);

 private:
  void AddFrames(const std::uint8_t* data, std::size_t frames);
  // The sum of the frames' squared K-weighted samples, both channels.
  double WeighFrames(const std::uint8_t* data, std::size_t frames);

  KWeighting m_filter;
  std::optional<StaggeredKWeighting> m_staggered;  // used instead of m_filter where it runs
  GatingBlocks m_blocks;
  std::size_t m_wholeSteps = 0;
  double m_stepSum = 0;  // of the frames of the step not yet whole
  std::size_t m_stepFrames = 0;
  // The extremes of each channel's samples, for the peak.
  StereoSample m_highest{};
  StereoSample m_lowest{};
  // A frame is 4 bytes; a piece may end inside one.
  std::uint8_t m_partialFrame[4] = {};
  std::size_t m_partialBytes = 0;
};
