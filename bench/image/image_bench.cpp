// An album image converted to FLAC tracks: a 60-minute APE file (the corpus
// music repeated, compressed by our APE compressor at level 2000) with a
// cue sheet of one track per corpus piece, converted by velbrin-rip against
// Debian's tools doing the same job: ffmpeg decoding the APE to WAV, then
// shnsplit cutting it by the sheet with `flac -0` as its encoder. Median
// CPU time (all threads and child processes, so that other work on a shared
// machine does not count) of three runs each, taken in turn, wall time
// beside; and our peak memory beside that of the same conversion of a
// 6-minute image (it must not grow with the image's length).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/child_measure.h"
#include "bench/support/corpus_folder.h"
#include "codecs/apecompress/ape_compressor.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;
constexpr std::int64_t kBytesPerSecond = 44100 * 4;
constexpr std::int64_t kSectorBytes = 2352;
const WaveFormatEx kCdFormat{1, 2, 44100, 176400, 4, 16, 0};

std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pieces the image repeats: the corpus tracks (whole sectors each), else
// 30 s of a generated tone under noise.
std::vector<std::vector<char>> Pieces() {
  std::vector<fs::path> raws;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(CorpusFolder(VELBRIN_CORPUS_DIRS), error)) {
    if (entry.path().extension() == ".raw") raws.push_back(entry.path());
  }
  std::sort(raws.begin(), raws.end());
  std::vector<std::vector<char>> pieces;
  for (const fs::path& raw : raws) pieces.push_back(ReadAll(raw));
  if (!pieces.empty()) return pieces;
  std::vector<char> tone(30 * kBytesPerSecond);
  std::uint32_t noise = 1;
  for (std::size_t i = 0; i < tone.size(); i += 2) {
    noise = noise * 1664525u + 1013904223u;
    const double t = static_cast<double>(i / 4) / 44100.0;
    const auto sample = static_cast<std::int16_t>(9000 * std::sin(2 * std::numbers::pi * 330 * t) +
                                                  static_cast<int>(noise >> 24) - 128);
    tone[i] = static_cast<char>(sample & 0xFF);
    tone[i + 1] = static_cast<char>((sample >> 8) & 0xFF);
  }
  return {tone};
}

std::string CueTime(std::int64_t bytes) {
  const std::int64_t sector = bytes / kSectorBytes;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(sector / 4500),
                static_cast<long long>(sector / 75 % 60), static_cast<long long>(sector % 75));
  return text;
}

// Writes <folder>/<name>.ape and .cue of the pieces repeated to `seconds`;
// the number of tracks.
int WriteImage(const fs::path& folder, const std::string& name, int seconds,
               const std::vector<std::vector<char>>& pieces) {
  const std::int64_t total = seconds * kBytesPerSecond;
  CApeCompressor compressor;
  const std::string ape = (folder / (name + ".ape")).string();
  if (compressor.Start(ape.c_str(), kCdFormat, total, 2000) != APE_COMPRESS_SUCCESS) return 0;
  std::ofstream cue(folder / (name + ".cue"));
  cue << "FILE \"" << name << ".ape\" WAVE\n";
  int tracks = 0;
  for (std::int64_t written = 0; written < total; ++tracks) {
    const std::vector<char>& piece = pieces[static_cast<std::size_t>(tracks) % pieces.size()];
    const std::int64_t size = std::min<std::int64_t>(static_cast<std::int64_t>(piece.size()), total - written);
    char number[12];
    std::snprintf(number, sizeof number, "%02d", tracks + 1);
    cue << "  TRACK " << number << " AUDIO\n    INDEX 01 " << CueTime(written) << "\n";
    if (compressor.AddData(reinterpret_cast<const std::uint8_t*>(piece.data()), static_cast<std::size_t>(size)) !=
        APE_COMPRESS_SUCCESS) {
      return 0;
    }
    written += size;
  }
  return compressor.Finish() == APE_COMPRESS_SUCCESS ? tracks : 0;
}

[[noreturn]] void RunShell(const std::string& command) {
  ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
  std::_Exit(127);
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string OursCommand(const fs::path& folder, const std::string& name, const fs::path& out) {
  return std::string(VELBRIN_RIP) + " --device " + Quote(folder / (name + ".cue")) + " --format flac --save " +
         Quote(out) + " --album A --no-accuraterip --no-lookup >/dev/null 2>&1";
}

std::string ReferenceCommand(const fs::path& folder, const std::string& name, const fs::path& out) {
  const fs::path wav = out / "image.wav";
  return "ffmpeg -nostdin -v error -y -i " + Quote(folder / (name + ".ape")) + " -bitexact -map_metadata -1 " +
         Quote(wav) + " && shnsplit -q -f " + Quote(folder / (name + ".cue")) +
         " -o 'flac flac -0 -s -o %f -' -d " + Quote(out) + " " + Quote(wav);
}

// One run of a command in a fresh output folder; false when it failed.
bool Measured(const std::string& command, const fs::path& out, MeasureSeries& series) {
  fs::remove_all(out);
  fs::create_directories(out);
  Measure measure;
  const bool ok = MeasureInChild([&](int) { RunShell(command); }, measure);
  if (ok) series.Add(measure);
  fs::remove_all(out);
  return ok;
}

std::size_t FlacFiles(const fs::path& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) count += entry.path().extension() == ".flac";
  return count;
}

}  // namespace

int main() {
  ScratchFolder folder;
  const std::vector<std::vector<char>> pieces = Pieces();
  const bool corpus = !CorpusFolder(VELBRIN_CORPUS_DIRS).empty();
  const int tracks = WriteImage(folder.Path(), "long", 3600, pieces);
  const int shortTracks = WriteImage(folder.Path(), "short", 360, pieces);
  if (tracks == 0 || shortTracks == 0) {
    std::fprintf(stderr, "cannot write the APE images\n");
    return 1;
  }
  const fs::path out = folder.Path() / "out";

  // Both sides write every track; check once that they do.
  fs::create_directories(out);
  if (std::system(OursCommand(folder.Path(), "long", out).c_str()) != 0 || FlacFiles(out) != static_cast<std::size_t>(tracks)) {
    std::fprintf(stderr, "velbrin-rip did not write the %d tracks\n", tracks);
    return 1;
  }
  fs::remove_all(out);

  MeasureSeries ours;
  MeasureSeries reference;
  MeasureSeries oursShort;
  for (int run = 0; run < kRuns; ++run) {
    if (!Measured(OursCommand(folder.Path(), "long", out), out, ours) ||
        !Measured(ReferenceCommand(folder.Path(), "long", out), out, reference) ||
        !Measured(OursCommand(folder.Path(), "short", out), out, oursShort)) {
      std::fprintf(stderr, "a conversion failed\n");
      return 1;
    }
  }
  char input[160];
  std::snprintf(input, sizeof input, "%s, 3600 s APE level 2000, %d tracks", corpus ? "corpus music repeated" : "generated tone",
                tracks);
  std::printf("ours: median %.2f s wall (%.2f s CPU), peak %.1f MB; 6-minute image: peak %.1f MB\n", ours.MedianWall(),
              ours.MedianCpu(), ours.MedianMegabytes(), oursShort.MedianMegabytes());
  std::printf("ffmpeg + shnsplit + flac -0: median %.2f s wall (%.2f s CPU), peak %.1f MB\n", reference.MedianWall(),
              reference.MedianCpu(), reference.MedianMegabytes());
  std::printf("RESULT\tAPE+cue image to FLAC tracks vs ffmpeg to WAV + shnsplit with flac -0, CPU time (wall)\t"
              "%.2f s (%.2f s)\t%.2f s (%.2f s)\t%.2f\t%.1f MB (6-minute image: %.1f MB)\t%s\n",
              ours.MedianCpu(), ours.MedianWall(), reference.MedianCpu(), reference.MedianWall(),
              ours.MedianCpu() / reference.MedianCpu(), ours.MedianMegabytes(), oursShort.MedianMegabytes(), input);
  return 0;
}
