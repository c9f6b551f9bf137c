// Encoding speed of our APE compressor at level 3000, single thread, in
// multiples of real time, and its compression ratio. Input: the corpus music
// (built by ../shared/corpus/make-dev-corpus.sh into build/dev-corpus, or
// cached by scripts/corpus), one
// file per track as a rip makes them; a generated signal when it is absent.
// Each track is read from its file in 1024-byte pieces, as the adapter feeds
// the module; the time includes reading and writing the files. Time is the
// process's CPU time (user + system), so that other work on a shared machine
// does not count.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/corpus_folder.h"
#include "codecs/apecompress/ape_compressor.h"

namespace {

namespace fs = std::filesystem;

constexpr int LEVEL = 3000;
constexpr int RUNS = 5;
constexpr double BYTES_PER_SECOND = 44100.0 * 4;
const WaveFormatEx CD_FORMAT{1, 2, 44100, 176400, 4, 16, 0};

std::vector<fs::path> CorpusTracks() {
  std::vector<fs::path> tracks;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(CorpusFolder(VELBRIN_CORPUS_DIRS), error)) {
    if (entry.path().extension() == ".raw") tracks.push_back(entry.path());
  }
  std::sort(tracks.begin(), tracks.end());
  return tracks;
}

// 208 s of tones that come and go under a little noise, for machines
// without the corpus.
fs::path GeneratedTrack(const fs::path& folder) {
  const fs::path path = folder / "generated.raw";
  std::ofstream out(path, std::ios::binary);
  std::uint32_t noise = 1;
  for (int i = 0; i < 208 * 44100; ++i) {
    const double t = i / 44100.0;
    const double swell = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 0.25 * t);
    for (const double hertz : {220.0, 330.0}) {
      noise = noise * 1664525u + 1013904223u;
      const double sample = 9000 * swell * std::sin(2 * std::numbers::pi * hertz * t) +
                            3000 * std::sin(2 * std::numbers::pi * hertz * 2.01 * t) + static_cast<int>(noise >> 25) - 64;
      const auto value = static_cast<std::int16_t>(sample);
      out.put(static_cast<char>(value & 0xFF)).put(static_cast<char>((value >> 8) & 0xFF));
    }
  }
  return path;
}

bool EncodeTrack(const fs::path& input, const fs::path& output) {
  std::FILE* file = std::fopen(input.c_str(), "rb");
  if (file == nullptr) return false;
  CApeCompressor compressor;
  int result = compressor.Start(output.c_str(), CD_FORMAT, static_cast<std::int64_t>(fs::file_size(input)), LEVEL);
  std::uint8_t piece[1024];
  for (std::size_t n; result == APE_COMPRESS_SUCCESS && (n = std::fread(piece, 1, sizeof piece, file)) > 0;) {
    result = compressor.AddData(piece, n);
  }
  std::fclose(file);
  return result == APE_COMPRESS_SUCCESS && compressor.Finish() == APE_COMPRESS_SUCCESS;
}

double CpuSeconds() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakResidentMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main() {
  const fs::path folder = fs::temp_directory_path() / ("velbrin-ape-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::vector<fs::path> tracks = CorpusTracks();
  const bool corpus = !tracks.empty();
  if (!corpus) tracks = {GeneratedTrack(folder)};

  std::uintmax_t pcmBytes = 0;
  for (const fs::path& track : tracks) pcmBytes += fs::file_size(track);
  const double duration = static_cast<double>(pcmBytes) / BYTES_PER_SECOND;

  std::vector<double> times;
  std::uintmax_t apeBytes = 0;
  for (int run = 0; run < RUNS; ++run) {
    apeBytes = 0;
    const double start = CpuSeconds();
    for (const fs::path& track : tracks) {
      const fs::path output = folder / (track.stem().string() + ".ape");
      if (!EncodeTrack(track, output)) {
        std::fprintf(stderr, "encoding %s failed\n", track.c_str());
        return 1;
      }
      apeBytes += fs::file_size(output);
    }
    times.push_back(CpuSeconds() - start);
  }
  fs::remove_all(folder);

  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const double speed = duration / median;
  // On a busy shared machine the best run is the nearest to its true speed.
  const double bestSpeed = duration / times.front();
  const double ratio = static_cast<double>(apeBytes) / static_cast<double>(pcmBytes);
  char input[128];
  std::snprintf(input, sizeof input, "%s, %zu track(s), %.0f s", corpus ? "corpus music" : "generated tones",
                tracks.size(), duration);
  std::printf("level %d, single thread, median of %d runs: %.3f s CPU for %.1f s of audio = %.0fx real time"
              " (best run %.3f s = %.0fx)\n",
              LEVEL, RUNS, median, duration, speed, times.front(), bestSpeed);
  std::printf("compression ratio (APE bytes / PCM bytes): %.4f\n", ratio);
  std::printf("RESULT\tAPE level 3000 encode speed, CPU time (goal 250x)\t%.0fx real time (best %.0fx)\t-\t-\t%.1f MB (process)\t%s\n",
              speed, bestSpeed, PeakResidentMegabytes(), input);
  std::printf("RESULT\tAPE level 3000 compression ratio\t%.4f\t-\t-\t-\t%s\n", ratio, input);
  return 0;
}
