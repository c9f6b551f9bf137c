// Album images converted to tracks: a 60-minute APE image (the corpus music
// repeated, compressed by our APE compressor at level 2000) and the same
// audio as a 60-minute FLAC image (Debian's flac at its default level),
// each with a cue sheet of one track per corpus piece, each to FLAC and to
// MP3 (256 kbit/s), by velbrin-rip with one job and with two against
// Debian's tools doing the same job: ffmpeg decoding the image to WAV,
// then shnsplit cutting it with `flac -0` or `lame -b 256` as its encoder;
// and per track `ffmpeg -ss -to` piped into the encoder, two tracks at a
// time. Rounds take turns through every case; median wall time (what two
// cores save) with CPU time (all threads and child processes) and peak
// memory beside, and our peak memory on a 6-minute image (it must not grow
// with the image's length). The machine's load is printed with each
// round: on a shared machine it says how far the wall times can be trusted.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/child_measure.h"
#include "bench/support/corpus_folder.h"
#include "bench/support/machine_load.h"
#include "codecs/apecompress/ape_compressor.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 5;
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
int WriteApeImage(const fs::path& folder, const std::string& name, int seconds,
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

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The same audio as a FLAC image at flac's default level, with its own sheet.
bool WriteFlacImage(const fs::path& folder, const std::string& from, const std::string& name) {
  const fs::path wav = folder / (name + ".wav");
  const bool written = Shell("ffmpeg -nostdin -v error -y -i " + Quote(folder / (from + ".ape")) + " " + Quote(wav)) &&
                       Shell("flac -s -f -o " + Quote(folder / (name + ".flac")) + " " + Quote(wav)) &&
                       Shell("sed 's/" + from + "\\.ape/" + name + ".flac/' " + Quote(folder / (from + ".cue")) +
                             " > " + Quote(folder / (name + ".cue")));
  fs::remove(wav);
  return written;
}

struct Target {
  const char* name;
  const char* option;     // velbrin-rip --format
  const char* extension;  // of the tracks written
  const char* shnsplit;   // shnsplit's output mode
  const char* encoder;    // reading WAV on standard input, writing %s
};

constexpr std::array<Target, 2> kTargets = {
    Target{"FLAC", "flac", ".flac", "flac flac -0 -s -o %f -", "flac -0 -s -o %s -"},
    Target{"MP3", "mp3", ".mp3", "cust ext=mp3 lame --quiet -b 256 - %f", "lame --quiet -b 256 - %s"},
};

struct Image {
  std::string name;  // <name>.cue beside <name><extension>
  std::string extension;
  std::vector<std::int64_t> trackStarts;  // in samples, then the end
};

std::string OursCommand(const fs::path& folder, const Image& image, const Target& target, int jobs,
                        const fs::path& out) {
  return std::string(VELBRIN_RIP) + " --device " + Quote(folder / (image.name + ".cue")) + " --format " +
         target.option + " --save " + Quote(out) + " --album A --no-lookups --no-lookup --jobs " + std::to_string(jobs) +
         " >/dev/null 2>&1";
}

std::string ShnsplitCommand(const fs::path& folder, const Image& image, const Target& target, const fs::path& out) {
  const fs::path wav = out / "image.wav";
  return "ffmpeg -nostdin -v error -y -i " + Quote(folder / (image.name + image.extension)) +
         " -bitexact -map_metadata -1 " + Quote(wav) + " && shnsplit -q -f " + Quote(folder / (image.name + ".cue")) +
         " -o '" + target.shnsplit + "' -d " + Quote(out) + " " + Quote(wav) + " && rm " + Quote(wav);
}

// One line per track, run two at a time by xargs.
std::string PerTrackCommand(const fs::path& folder, const Image& image, const Target& target, const fs::path& out) {
  const fs::path list = folder / (image.name + "-" + target.option + ".tracks");
  std::ofstream lines(list);
  for (std::size_t t = 0; t + 1 < image.trackStarts.size(); ++t) {
    char times[64];
    std::snprintf(times, sizeof times, "-ss %.6f -to %.6f", static_cast<double>(image.trackStarts[t]) / 44100,
                  static_cast<double>(image.trackStarts[t + 1]) / 44100);
    char number[16];
    std::snprintf(number, sizeof number, "%02zu", t + 1);
    std::string track = target.encoder;
    track.replace(track.find("%s"), 2, Quote(out / (number + std::string(target.extension))));
    lines << "ffmpeg -nostdin -v error " << times << " -i " << Quote(folder / (image.name + image.extension))
          << " -f wav - | " << track << "\n";
  }
  return "xargs -d '\\n' -P 2 -n 1 sh -c < " + Quote(list);
}

std::size_t FilesNamed(const fs::path& folder, const std::string& extension) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) count += entry.path().extension() == extension;
  return count;
}

// One run of a command in a fresh output folder; false when it failed or
// did not write every track.
bool Measured(const std::string& command, const fs::path& out, std::size_t tracks, const std::string& extension,
              MeasureSeries& series) {
  fs::remove_all(out);
  fs::create_directories(out);
  Measure measure;
  const bool ok = MeasureInChild([&](int) { RunShell(command); }, measure) && FilesNamed(out, extension) == tracks;
  if (ok) series.Add(measure);
  // Each run as it ends: a round cut short by a busy machine still tells.
  std::printf("    %.2f s wall (%.2f s CPU), peak %.1f MB: %s\n", measure.seconds.wall, measure.seconds.cpu,
              static_cast<double>(measure.peakKilobytes) / 1024, command.substr(0, 60).c_str());
  std::fflush(stdout);
  fs::remove_all(out);
  return ok;
}

// One contestant of one case, measured once a round.
struct Contestant {
  std::string name;
  std::string command;
  MeasureSeries series;
};

struct Case {
  std::string name;  // image and target
  std::string extension;  // of the tracks written
  std::vector<Contestant> contestants;  // ours with 1 job, ours with 2, then the shell pipelines
};

std::vector<Case> Cases(const fs::path& folder, const std::vector<Image>& images, const fs::path& out) {
  std::vector<Case> cases;
  for (const Image& image : images) {
    for (const Target& target : kTargets) {
      Case c{image.extension.substr(1) + " image to " + target.name, target.extension, {}};
      c.contestants.push_back({"velbrin-rip --jobs 1", OursCommand(folder, image, target, 1, out), {}});
      c.contestants.push_back({"velbrin-rip --jobs 2", OursCommand(folder, image, target, 2, out), {}});
      c.contestants.push_back({"ffmpeg + shnsplit", ShnsplitCommand(folder, image, target, out), {}});
      c.contestants.push_back({"ffmpeg -ss/-to | encoder, 2 at a time", PerTrackCommand(folder, image, target, out), {}});
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

void PrintCase(const Case& c, const std::string& input) {
  const MeasureSeries& one = c.contestants[0].series;
  const MeasureSeries& two = c.contestants[1].series;
  std::printf("%s\n", c.name.c_str());
  double bestShell = 0;
  for (const Contestant& contestant : c.contestants) {
    std::printf("  %-40s median %7.2f s wall (%7.2f s CPU), peak %6.1f MB\n", contestant.name.c_str(),
                contestant.series.MedianWall(), contestant.series.MedianCpu(), contestant.series.MedianMegabytes());
    if (&contestant >= &c.contestants[2] && (bestShell == 0 || contestant.series.MedianWall() < bestShell)) {
      bestShell = contestant.series.MedianWall();
    }
  }
  std::printf("  2 jobs against 1: %.2fx faster; against the best shell pipeline: %.2fx; peak memory %+.0f %%\n",
              one.MedianWall() / two.MedianWall(), bestShell / two.MedianWall(),
              100 * (two.MedianMegabytes() / one.MedianMegabytes() - 1));
  std::printf("RESULT\t%s, velbrin-rip --jobs 2 vs --jobs 1, wall (CPU)\t%.2f s (%.2f s)\t%.2f s (%.2f s)\t%.2f\t%.1f MB (1 job: %.1f MB)\t%s\n",
              c.name.c_str(), two.MedianWall(), two.MedianCpu(), one.MedianWall(), one.MedianCpu(),
              two.MedianWall() / one.MedianWall(), two.MedianMegabytes(), one.MedianMegabytes(), input.c_str());
  std::printf("RESULT\t%s, velbrin-rip --jobs 2 vs best shell pipeline, wall\t%.2f s\t%.2f s\t%.2f\t-\t%s\n",
              c.name.c_str(), two.MedianWall(), bestShell, two.MedianWall() / bestShell, input.c_str());
}

// The start of each track by the sheet, then the image's end.
std::vector<std::int64_t> TrackStarts(const fs::path& cue, std::int64_t totalSamples) {
  std::vector<std::int64_t> starts;
  std::ifstream in(cue);
  std::string line;
  while (std::getline(in, line)) {
    int minutes = 0;
    int seconds = 0;
    int frames = 0;
    if (std::sscanf(line.c_str(), "    INDEX 01 %d:%d:%d", &minutes, &seconds, &frames) == 3) {
      starts.push_back((std::int64_t{minutes} * 4500 + seconds * 75 + frames) * 588);
    }
  }
  starts.push_back(totalSamples);
  return starts;
}

}  // namespace

int main() {
  ScratchFolder folder;
  const std::vector<std::vector<char>> pieces = Pieces();
  const bool corpus = !CorpusFolder(VELBRIN_CORPUS_DIRS).empty();
  const int tracks = WriteApeImage(folder.Path(), "long", 3600, pieces);
  const int shortTracks = WriteApeImage(folder.Path(), "short", 360, pieces);
  if (tracks == 0 || shortTracks == 0 || !WriteFlacImage(folder.Path(), "long", "longflac")) {
    std::fprintf(stderr, "cannot write the images\n");
    return 1;
  }
  const fs::path out = folder.Path() / "out";
  const std::vector<std::int64_t> starts = TrackStarts(folder.Path() / "long.cue", 3600 * 44100);
  const std::vector<Image> images = {{"long", ".ape", starts}, {"longflac", ".flac", starts}};
  std::vector<Case> cases = Cases(folder.Path(), images, out);

  char input[200];
  std::snprintf(input, sizeof input, "%s, 3600 s, %d tracks; load %s", corpus ? "corpus music repeated" : "generated tone",
                tracks, MachineLoad().c_str());
  std::printf("input: %s\n", input);
  MeasureSeries oursShort;
  for (int round = 1; round <= kRounds; ++round) {
    std::printf("round %d, load %s\n", round, MachineLoad().c_str());
    std::fflush(stdout);
    for (Case& c : cases) {
      for (Contestant& contestant : c.contestants) {
        if (!Measured(contestant.command, out, static_cast<std::size_t>(tracks), c.extension, contestant.series)) {
          std::fprintf(stderr, "%s: %s failed\n", c.name.c_str(), contestant.name.c_str());
          return 1;
        }
      }
    }
    const Image shortImage{"short", ".ape", {}};
    if (!Measured(OursCommand(folder.Path(), shortImage, kTargets[0], 1, out), out,
                  static_cast<std::size_t>(shortTracks), ".flac", oursShort)) {
      return 1;
    }
    std::fflush(stdout);
  }
  std::printf("after the rounds, load %s\n", MachineLoad().c_str());
  for (const Case& c : cases) PrintCase(c, input);
  std::printf("ours, 6-minute APE image to FLAC, 1 job: peak %.1f MB\n", oursShort.MedianMegabytes());
  return 0;
}
