// Encoding speed of our APE compressor at level 3000, single thread, in
// multiples of real time, with each NN filter path this processor runs, and
// its compression ratio. Input: the corpus music
// (built by ../shared/corpus/make-dev-corpus.sh into build/dev-corpus, or
// cached by scripts/corpus), one
// file per track as a rip makes them; a generated signal when it is absent.
// Each track is read from its file in 1024-byte pieces, as the adapter feeds
// the module; the time includes reading and writing the files. Time is the
// process's CPU time (user + system), so that other work on a shared machine
// does not count. The paths take turns within each run, so that a change in
// the machine's load falls on all of them alike; their files must be equal.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

bool EncodeTrack(const fs::path& input, const fs::path& output, NNFilterPath path) {
  std::FILE* file = std::fopen(input.c_str(), "rb");
  if (file == nullptr) return false;
  CApeCompressor compressor(path);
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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct PathRuns {
  NNFilterPath path;
  fs::path folder;
  std::vector<double> times;
  std::uintmax_t apeBytes = 0;

  double Median() const { return times[times.size() / 2]; }
};

// Encodes every track into the path's folder; the CPU time it took, or a
// negative time when an encoding failed.
double TimedRun(PathRuns& runs, const std::vector<fs::path>& tracks) {
  runs.apeBytes = 0;
  const double start = CpuSeconds();
  for (const fs::path& track : tracks) {
    const fs::path output = runs.folder / (track.stem().string() + ".ape");
    if (!EncodeTrack(track, output, runs.path)) {
      std::fprintf(stderr, "encoding %s with the %s path failed\n", track.c_str(), NNFilterPathName(runs.path));
      return -1;
    }
    runs.apeBytes += fs::file_size(output);
  }
  return CpuSeconds() - start;
}

bool SameFiles(const PathRuns& a, const PathRuns& b, const std::vector<fs::path>& tracks) {
  return std::all_of(tracks.begin(), tracks.end(), [&](const fs::path& track) {
    const std::string name = track.stem().string() + ".ape";
    return ReadFile(a.folder / name) == ReadFile(b.folder / name);
  });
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

  // Fastest first: its figures are the encoder's.
  std::vector<PathRuns> paths;
  const std::vector<NNFilterPath> available = AvailableNNFilterPaths();
  for (auto path = available.rbegin(); path != available.rend(); ++path) {
    paths.push_back({*path, folder / NNFilterPathName(*path), {}, 0});
    fs::create_directories(paths.back().folder);
  }
  for (int run = 0; run < RUNS; ++run) {
    for (PathRuns& runs : paths) {
      const double seconds = TimedRun(runs, tracks);
      if (seconds < 0) return 1;
      runs.times.push_back(seconds);
    }
  }
  bool identical = true;
  for (const PathRuns& runs : paths) identical = identical && SameFiles(paths.front(), runs, tracks);
  fs::remove_all(folder);

  char input[128];
  std::snprintf(input, sizeof input, "%s, %zu track(s), %.0f s", corpus ? "corpus music" : "generated tones",
                tracks.size(), duration);
  for (PathRuns& runs : paths) {
    std::sort(runs.times.begin(), runs.times.end());
    // On a busy shared machine the best run is the nearest to its true speed.
    std::printf("level %d, %s NN filter, single thread, median of %d runs: %.3f s CPU for %.1f s of audio = %.0fx"
                " real time (best run %.3f s = %.0fx)\n",
                LEVEL, NNFilterPathName(runs.path), RUNS, runs.Median(), duration, duration / runs.Median(),
                runs.times.front(), duration / runs.times.front());
  }
  std::printf("files of every path identical: %s\n", identical ? "yes" : "NO");
  const PathRuns& fastest = paths.front();
  const double ratio = static_cast<double>(fastest.apeBytes) / static_cast<double>(pcmBytes);
  std::printf("compression ratio (APE bytes / PCM bytes): %.4f\n", ratio);
  std::printf("RESULT\tAPE level 3000 encode speed, CPU time (goal 250x)\t%.0fx real time (best %.0fx)\t-\t-\t%.1f MB"
              " (process)\t%s\n",
              duration / fastest.Median(), duration / fastest.times.front(), PeakResidentMegabytes(), input);
  for (const PathRuns& runs : paths) {
    if (&runs == &fastest) continue;
    std::printf("RESULT\tAPE level 3000, %s NN filter against %s (files %s)\t%.0fx real time\t%.0fx real time\t%.2f"
                "\t-\t%s\n",
                NNFilterPathName(fastest.path), NNFilterPathName(runs.path), identical ? "identical" : "DIFFER",
                duration / fastest.Median(), duration / runs.Median(), runs.Median() / fastest.Median(), input);
  }
  std::printf("RESULT\tAPE level 3000 compression ratio\t%.4f\t-\t-\t-\t%s\n", ratio, input);
  return identical ? 0 : 1;
}
