// Rips generated disc images with only the progress hook set: the speed of
// the core in multiples of real time and its peak resident memory, for one
// track of 74 minutes and one of a tenth of that (memory must not grow with
// a track's length). Each rip runs in a child process of its own so that its
// peak memory is its own.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_measure.h"
#include "core/cd_drive.h"
#include "tests/fixtures/current_run.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

constexpr int kSectorBytes = 2352;
constexpr int kSectorsPerSecond = 75;
constexpr int kRuns = 3;

int g_positions = 0;
void CountProgress(int kind, int) {
  if (kind == PROGRESS_POSITION) ++g_positions;
}

// One second of a tone under noise; the images repeat it, as the rip does
// not care what it reads.
std::vector<char> OneSecondOfAudio() {
  std::vector<char> pcm(static_cast<std::size_t>(kSectorsPerSecond) * kSectorBytes);
  std::uint32_t noise = 1;
  for (std::size_t i = 0; i < pcm.size(); i += 2) {
    noise = noise * 1664525u + 1013904223u;
    const double tone = 8000 * std::sin(static_cast<double>(i / 4) * 0.0627);
    const auto sample = static_cast<std::int16_t>(tone + static_cast<int>(noise >> 24) - 128);
    pcm[i] = static_cast<char>(sample & 0xFF);
    pcm[i + 1] = static_cast<char>((sample >> 8) & 0xFF);
  }
  return pcm;
}

// A one-track BIN/CUE image of whole seconds.
std::string WriteImage(const std::string& folder, const std::string& name, int seconds) {
  std::ofstream(folder + "/" + name + ".cue") << "FILE \"" << name << ".bin\" BINARY\n"
                                              << "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  std::ofstream bin(folder + "/" + name + ".bin", std::ios::binary);
  const std::vector<char> second = OneSecondOfAudio();
  for (int s = 0; s < seconds; ++s) bin.write(second.data(), static_cast<std::streamsize>(second.size()));
  return folder + "/" + name + ".cue";
}

// The child: one whole rip of the image, the way a conversion runs it.
[[noreturn]] void RipInChild(const std::string& cuePath) {
  int tracks = 0;
  if (TestDrive().Open(cuePath, tracks) != CCdDrive::OPENED || tracks != 1) std::_Exit(3);
  RipHooks.OnProgress = CountProgress;
  StartRip();
  WaitForRip();
  std::_Exit(g_positions > 0 ? 0 : 4);
}

bool Report(const std::string& folder, const std::string& name, int audioSeconds) {
  const std::string cue = WriteImage(folder, name, audioSeconds);
  MeasureSeries series;
  for (int run = 0; run < kRuns; ++run) {
    Measure measure;
    if (!MeasureInChild([&](int) { RipInChild(cue); }, measure)) {
      std::fprintf(stderr, "bench_rip: the rip of %s failed\n", cue.c_str());
      return false;
    }
    series.Add(measure);
  }
  std::filesystem::remove(folder + "/" + name + ".bin");
  const double speed = audioSeconds / series.MedianWall();
  const double peakMegabytes = series.MedianMegabytes();
  const int minutes = audioSeconds / 60;
  const int seconds = audioSeconds % 60;
  std::printf("rip, one track of %d:%02d: median of %d runs %.2f s = %.0fx real time, peak RSS %.1f MB\n", minutes,
              seconds, kRuns, series.MedianWall(), speed, peakMegabytes);
  std::printf("RESULT\trip (core), 1 track of %d:%02d\t%.0fx real time\t-\t-\t%.1f MB\tgenerated image, %d s\n",
              minutes, seconds, speed, peakMegabytes, audioSeconds);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main() {
  const ScratchFolder folder;
  return Report(folder.Path().string(), "short", 444) && Report(folder.Path().string(), "long", 4440) ? 0 : 1;
}
