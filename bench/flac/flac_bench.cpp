// Our FLAC encoding against `flac -0` on the same 10-minute WAV file, as the
// rip worker writes it: median wall time of several runs of each, taken in
// turns, and the peak memory of each. Every run is a child process of its
// own, so the two pay the same start-up and their peak memory is their own.
// The audio is the corpus music that scripts/demo caches, looped, when it is
// there, else a generated tone under noise.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/child_measure.h"
#include "encoders/flac_encoder.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr std::size_t kSeconds = 600;
constexpr std::size_t kFramesPerSecond = 44100;
constexpr std::size_t kBytesPerFrame = 4;
constexpr int kRuns = 5;

struct Input {
  Bytes pcm;
  std::string description;
};

std::string CachedCorpusDisc() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cache != nullptr && *cache != '\0') return std::string(cache) + "/velbrin/dev-corpus/dev-corpus.bin";
  return home != nullptr ? std::string(home) + "/.cache/velbrin/dev-corpus/dev-corpus.bin" : std::string();
}

Input TenMinutesOfAudio() {
  const std::size_t size = kSeconds * kFramesPerSecond * kBytesPerFrame;
  const std::string corpusPath = CachedCorpusDisc();
  const Bytes corpus = corpusPath.empty() ? Bytes() : ReadFileBytes(corpusPath);
  if (corpus.size() < kBytesPerFrame * kFramesPerSecond) {
    return {MakeTestPcm(kSeconds * kFramesPerSecond, 1), "generated tone and noise, 600 s"};
  }
  Bytes pcm;
  pcm.reserve(size);
  while (pcm.size() < size) {
    pcm.insert(pcm.end(), corpus.begin(),
               corpus.begin() + static_cast<long>(std::min(corpus.size(), size - pcm.size())));
  }
  return {std::move(pcm), "corpus music looped, 600 s"};
}

bool RunOurs(const std::string& wav, const std::string& flac, Measure& measure) {
  std::filesystem::remove(flac);  // each run writes a new file
  return MeasureInChild([&](int) { std::_Exit(EncodeWavToFlac(wav, flac) == TrackFailure::None ? 0 : 1); },
                        measure);
}

bool RunReference(const std::string& wav, const std::string& flac, Measure& measure) {
  return MeasureInChild(
      [&](int) {
        ::execlp("flac", "flac", "-0", "-s", "-f", wav.c_str(), "-o", flac.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
      },
      measure);
}

bool Failed(const char* what) {
  std::fprintf(stderr, "bench_flac: %s\n", what);
  return false;
}

bool Bench(const std::string& folder) {
  const std::string wav = folder + "/ten-minutes.wav";
  std::string description;
  {
    Input input = TenMinutesOfAudio();
    WriteCdWavFile(wav, input.pcm);
    description = input.description;
  }  // the audio leaves memory before the children start, so it is not in their peak
  const std::string ours = folder + "/ours.flac";
  const std::string reference = folder + "/reference.flac";
  MeasureSeries ourSeries;
  MeasureSeries referenceSeries;
  for (int run = 0; run < kRuns; ++run) {
    Measure measure;
    if (!RunOurs(wav, ours, measure)) return Failed("our encoding failed");
    ourSeries.Add(measure);
    if (!RunReference(wav, reference, measure)) return Failed("flac -0 failed");
    referenceSeries.Add(measure);
  }
  const bool identical = ReadFileBytes(ours) == ReadFileBytes(reference);
  const double ratio = ourSeries.MedianWall() / referenceSeries.MedianWall();
  std::printf("FLAC level 0 of a 10-minute WAV (%s), median of %d runs each:\n", description.c_str(), kRuns);
  std::printf("  ours     %.3f s = %.0fx real time, peak RSS %.1f MB\n", ourSeries.MedianWall(),
              kSeconds / ourSeries.MedianWall(), ourSeries.MedianMegabytes());
  std::printf("  flac -0  %.3f s = %.0fx real time, peak RSS %.1f MB\n", referenceSeries.MedianWall(),
              kSeconds / referenceSeries.MedianWall(), referenceSeries.MedianMegabytes());
  std::printf("  ours / flac -0: %.2f; outputs %s\n", ratio, identical ? "identical" : "DIFFER");
  std::printf("RESULT\tflac -0 vs ours, 10-minute WAV\t%.2f s\t%.2f s\t%.2f\t%.1f MB\t%s\n", ourSeries.MedianWall(),
              referenceSeries.MedianWall(), ratio, ourSeries.MedianMegabytes(), description.c_str());
  return identical;
}

}  // namespace

int main() {
  const ScratchFolder folder;
  return Bench(folder.Path().string()) ? 0 : 1;
}
