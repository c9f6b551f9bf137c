#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "loudness/loudness_meter.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kSectorBytes = 2352;

void AppendFrame(Bytes& pcm, double left, double right) {
  for (const double value : {left, right}) {
    const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767));
    pcm.push_back(static_cast<std::uint8_t>(sample & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
  }
}

double Amplitude(double dbfs) { return std::pow(10.0, dbfs / 20); }

// The same 1 kHz sine on both channels.
Bytes Sine(double seconds, double dbfs) {
  Bytes pcm;
  for (int n = 0; n < seconds * kRate; ++n) {
    const double value = Amplitude(dbfs) * std::sin(2 * std::numbers::pi * 1000 * n / kRate);
    AppendFrame(pcm, value, value);
  }
  return pcm;
}

// Something like music for the gating to work on: noise in both channels,
// uncorrelated, whose level moves in steps and falls silent for a while.
Bytes SteppedNoise() {
  std::mt19937 random(15);
  std::normal_distribution<double> noise(0, 1);
  Bytes pcm;
  for (const double dbfs : {-14.0, -30.0, -200.0, -8.0, -22.0}) {
    for (int n = 0; n < 3 * kRate; ++n) {
      AppendFrame(pcm, Amplitude(dbfs) * noise(random) / 3, Amplitude(dbfs) * noise(random) / 3);
    }
  }
  return pcm;
}

void ReadTrack(LoudnessMeter& meter, int track, const Bytes& pcm, std::size_t piece = kSectorBytes) {
  meter.OnTrackStart(track);
  for (std::size_t at = 0; at < pcm.size(); at += piece) {
    meter.OnAudioChunk(pcm.data() + at, std::min(piece, pcm.size() - at));
  }
  meter.OnTrackDataEnd();
}

// ffmpeg's EBU R 128 filter as the judge: integrated loudness (LUFS) and
// sample peak (dBFS) of the audio, to its printed 0.1.
struct FfmpegMeasure {
  double loudness = NAN;
  double peakDbfs = NAN;
};
FfmpegMeasure MeasureWithFfmpeg(const Bytes& pcm) {
  ScratchFolder folder;
  WriteFileBytes(folder / "audio.raw", pcm);
  const std::string output = RunCommand("ffmpeg -hide_banner -nostats -f s16le -ar 44100 -ac 2 -i " +
                                        ShellQuote(folder / "audio.raw") +
                                        " -af ebur128=peak=sample -f null - 2>&1");
  // The filter logs a line per 100 ms before its summary.
  const std::size_t summary = output.rfind("Summary:");
  const std::string report = summary == std::string::npos ? output : output.substr(summary);
  std::smatch loudness;
  std::smatch peak;
  if (!std::regex_search(report, loudness, std::regex(R"(I:\s+(-?[0-9.]+) LUFS)")) ||
      !std::regex_search(report, peak, std::regex(R"(Peak:\s+(-?[0-9.]+) dBFS)"))) {
    ADD_FAILURE() << "ffmpeg gave no measurement:\n" << report;
    return {};
  }
  return {std::stod(loudness[1]), std::stod(peak[1])};
}

// A 1 kHz sine on both channels reads as loud as its level in dBFS: the
// K-weighting is 0 dB at 1 kHz within a few hundredths, and a full-scale
// sine in one channel reads -3.01 LUFS. Its peak is its amplitude. Pieces
// that split frames and samples must measure the same as whole sectors.
TEST(LoudnessMeter, GainOfASineIsItsDistanceFromTheReferenceAndItsPeakItsAmplitude) {
  struct Case {
    double dbfs;
    std::size_t piece;
  };
  for (const Case& c : {Case{0, kSectorBytes}, Case{-20, kSectorBytes}, Case{-20, 7}, Case{-20, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.dbfs) + " in pieces of " + std::to_string(c.piece));
    LoudnessMeter meter;
    ReadTrack(meter, 1, Sine(5, c.dbfs), c.piece);
    const std::optional<ReplayGain> gain = meter.TrackGain(1);
    ASSERT_TRUE(gain);
    EXPECT_NEAR(gain->gainDb, -18 - c.dbfs, 0.05);
    EXPECT_NEAR(gain->peak, Amplitude(c.dbfs), 1e-4);
  }
}

// libebur128 as the judge of the figures to their last digits: the
// integrated loudness of tracks measured as one programme, and the largest
// sample peak.
struct LibraryMeasure {
  double loudness = NAN;
  double peak = NAN;
};
LibraryMeasure MeasureWithLibebur128(const std::vector<Bytes>& tracks) {
  std::vector<ebur128_state*> meters;
  LibraryMeasure measure{NAN, 0};
  for (const Bytes& pcm : tracks) {
    ebur128_state* meter = ebur128_init(2, kRate, EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK);
    std::vector<short> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    ebur128_add_frames_short(meter, samples.data(), samples.size() / 2);
    for (unsigned channel = 0; channel < 2; ++channel) {
      double peak = 0;
      ebur128_sample_peak(meter, channel, &peak);
      measure.peak = std::max(measure.peak, peak);
    }
    meters.push_back(meter);
  }
  ebur128_loudness_global_multiple(meters.data(), meters.size(), &measure.loudness);
  for (ebur128_state* meter : meters) ebur128_destroy(&meter);
  return measure;
}

// Noise whose level follows the steps, each as long as given.
Bytes NoiseSteps(const std::vector<std::pair<double, double>>& stepsDbfsSeconds, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 1);
  Bytes pcm;
  for (const auto& [dbfs, seconds] : stepsDbfsSeconds) {
    for (int n = 0; n < seconds * kRate; ++n) {
      AppendFrame(pcm, Amplitude(dbfs) * noise(random) / 3, Amplitude(dbfs) * noise(random) / 3);
    }
  }
  return pcm;
}

TEST(LoudnessMeter, AgreesWithLibebur128ToItsLastDigits) {
  struct Case {
    const char* what;
    std::vector<Bytes> tracks;
  };
  const std::vector<Case> cases = {
      {"a sine", {Sine(5, -20)}},
      {"levels the relative gate must sort", {SteppedNoise()}},
      {"a loud bass under the high-pass", {NoiseSteps({{-6, 2.05}}, 1)}},
      {"quiet passages near the absolute gate", {NoiseSteps({{-62, 3}, {-75, 2}, {-66, 1.37}}, 2)}},
      {"an album of unequal tracks", {Sine(6, -20), NoiseSteps({{-12, 4.3}, {-40, 2}}, 3), Sine(0.9, -3)}},
  };
  for (const Case& c : cases) {
    const LibraryMeasure judge = MeasureWithLibebur128(c.tracks);
    for (const KWeightingPath path : AvailableKWeightingPaths()) {
      SCOPED_TRACE(std::string(c.what) + ", path " + std::to_string(static_cast<int>(path)));
      LoudnessMeter meter(path);
      for (std::size_t i = 0; i < c.tracks.size(); ++i) ReadTrack(meter, static_cast<int>(i) + 1, c.tracks[i], 4 * 1000 + 3);
      const std::optional<ReplayGain> gain = c.tracks.size() == 1 ? meter.TrackGain(1) : meter.AlbumGain();
      ASSERT_TRUE(gain);
      EXPECT_NEAR(gain->gainDb, -18 - judge.loudness, 1e-6);
      EXPECT_DOUBLE_EQ(gain->peak, judge.peak);
    }
  }
}

TEST(LoudnessMeter, AgreesWithFfmpegOnAudioThatTheGateMustSort) {
  const Bytes pcm = SteppedNoise();
  LoudnessMeter meter;
  ReadTrack(meter, 3, pcm);
  const std::optional<ReplayGain> gain = meter.TrackGain(3);
  ASSERT_TRUE(gain);
  const FfmpegMeasure judge = MeasureWithFfmpeg(pcm);
  EXPECT_NEAR(gain->gainDb, -18 - judge.loudness, 0.1);
  EXPECT_NEAR(20 * std::log10(gain->peak), judge.peakDbfs, 0.1);
}

// Two tracks of equal length at -20 and -10 LUFS: both pass the album's
// gate, so the album is their mean energy, 10 log10((0.01 + 0.1) / 2) LUFS,
// not the mean of their gains.
TEST(LoudnessMeter, AlbumGainMeasuresEveryTrackAsOneProgramme) {
  LoudnessMeter meter;
  ReadTrack(meter, 1, Sine(6, -20));
  ReadTrack(meter, 2, Sine(6, -10));
  const std::optional<ReplayGain> album = meter.AlbumGain();
  ASSERT_TRUE(album);
  EXPECT_NEAR(album->gainDb, -18 - 10 * std::log10((0.01 + 0.1) / 2), 0.05);
  EXPECT_NEAR(album->peak, Amplitude(-10), 1e-4);
  ASSERT_TRUE(meter.TrackGain(1));
  EXPECT_NEAR(meter.TrackGain(1)->gainDb, 2, 0.05);
}

TEST(LoudnessMeter, AnAbandonedReadingLeavesNoValueAndARereadStartsOver) {
  LoudnessMeter meter;
  // Track 1 fails on its first reading and is read whole at -20 the second time.
  const Bytes loud = Sine(3, 0);
  meter.OnTrackStart(1);
  meter.OnAudioChunk(loud.data(), loud.size());
  meter.OnTrackAbandoned();
  EXPECT_FALSE(meter.TrackGain(1));
  EXPECT_FALSE(meter.AlbumGain());
  ReadTrack(meter, 1, Sine(3, -20));
  // Track 2 is read whole, then fails when read again: its first value goes too.
  ReadTrack(meter, 2, loud);
  meter.OnTrackStart(2);
  meter.OnAudioChunk(loud.data(), kSectorBytes);
  meter.OnTrackAbandoned();

  EXPECT_FALSE(meter.TrackGain(2));
  ASSERT_TRUE(meter.TrackGain(1));
  EXPECT_NEAR(meter.TrackGain(1)->gainDb, 2, 0.05);
  ASSERT_TRUE(meter.AlbumGain());
  EXPECT_EQ(meter.AlbumGain(), meter.TrackGain(1));
}

TEST(LoudnessMeter, AudioWithoutMeasurableLoudnessGivesNoGain) {
  LoudnessMeter meter;
  ReadTrack(meter, 1, Bytes(5 * kRate * 4, 0));
  ReadTrack(meter, 2, Sine(0.3, -10));  // shorter than one 400 ms block
  EXPECT_FALSE(meter.TrackGain(1));
  EXPECT_FALSE(meter.TrackGain(2));
  EXPECT_FALSE(meter.TrackGain(3));
  EXPECT_FALSE(meter.AlbumGain());
}

}  // namespace
