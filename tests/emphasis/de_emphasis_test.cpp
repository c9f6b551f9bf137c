#include "emphasis/de_emphasis_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "emphasis/wav_de_emphasis.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr double kRate = 44100.0;
constexpr std::size_t kFrames = 44100;  // one second

// A stereo tone at half scale, the right channel a quarter period behind.
std::vector<std::int16_t> Tone(double hertz) {
  std::vector<std::int16_t> samples(kFrames * 2);
  for (std::size_t i = 0; i < kFrames; ++i) {
    const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / kRate;
    samples[2 * i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(phase)));
    samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(16000 * std::cos(phase)));
  }
  return samples;
}

Bytes AsBytes(const std::vector<std::int16_t>& samples) {
  Bytes bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// RMS level in dB of the left channel, after the filter has settled.
double LevelDb(const std::vector<std::int16_t>& samples) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = samples.size() / 4 * 2; i < samples.size(); i += 2, ++count) sum += samples[i] * double(samples[i]);
  return 10 * std::log10(sum / static_cast<double>(count));
}

std::vector<std::int16_t> Ours(std::vector<std::int16_t> samples) {
  DeEmphasisFilter filter;
  filter.Process(samples.data(), samples.size() / 2);
  return samples;
}

std::vector<std::int16_t> Ffmpegs(const ScratchFolder& folder, const std::vector<std::int16_t>& samples) {
  const std::string in = folder / "in.wav";
  const std::string out = folder / "out.raw";
  WriteCdWavFile(in, AsBytes(samples));
  int status = -1;
  RunCommand("ffmpeg -v error -y -i " + ShellQuote(in) + " -af aemphasis=mode=reproduction:type=cd -f s16le -c:a pcm_s16le " +
                 ShellQuote(out),
             &status);
  EXPECT_EQ(status, 0);
  const Bytes bytes = ReadFileBytes(out);
  std::vector<std::int16_t> result(bytes.size() / 2);
  std::memcpy(result.data(), bytes.data(), result.size() * 2);
  return result;
}

// FFmpeg's filter is set to 0 dB at 1 kHz (ours at 0 Hz) and adds a low-pass
// near 20 kHz, so the two are compared by each tone's level relative to 1
// kHz, below where that low-pass acts.
TEST(DeEmphasis, ShapesTheBandAsFfmpegsCdDeEmphasisDoes) {
  const ScratchFolder folder;
  const double oursAt1k = LevelDb(Ours(Tone(1000)));
  const double ffmpegsAt1k = LevelDb(Ffmpegs(folder, Tone(1000)));
  const struct {
    double hertz;
    double expectedDb;  // of the analogue shelf, relative to 1 kHz
  } tones[] = {{100, 0.37}, {3000, -2.0}, {6000, -5.0}, {9000, -7.0}};
  for (const auto& tone : tones) {
    const double ours = LevelDb(Ours(Tone(tone.hertz))) - oursAt1k;
    const double ffmpegs = LevelDb(Ffmpegs(folder, Tone(tone.hertz))) - ffmpegsAt1k;
    EXPECT_NEAR(ours, ffmpegs, 0.1) << tone.hertz << " Hz";
    EXPECT_NEAR(ours, tone.expectedDb, 1.0) << tone.hertz << " Hz";
  }
}

TEST(DeEmphasis, AFileIsFilteredInPlaceAsOneSignal) {
  const ScratchFolder folder;
  const std::string path = folder / "track.wav";
  const std::vector<std::int16_t> tone = Tone(5000);
  WriteCdWavFile(path, AsBytes(tone));
  const std::size_t header = ReadFileBytes(path).size() - tone.size() * 2;
  ASSERT_EQ(DeEmphasizeWavFile(path), "");
  const Bytes file = ReadFileBytes(path);
  EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(header), file.end()), AsBytes(Ours(tone)));
  EXPECT_NE(DeEmphasizeWavFile(folder / "missing.wav"), "");
}

}  // namespace
