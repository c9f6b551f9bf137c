// Our MP3 path against Debian's lame on the same 10-minute WAV, at both
// bitrates: the adapter's encoding of a track (module, frame loop, progress,
// tag), timed inside the rip's OnTrackDone call, against `lame -b 256` and
// `lame -b 64 --resample 44.1`. Medians of several runs, taken in turns;
// every run is a child process of its own, so its peak memory is its own.
// The ratio is of CPU time, which other work on a shared machine disturbs
// far less than wall time; both are printed.
// The audio is the corpus music that scripts/demo caches, looped, when it is
// there, else a generated tone under noise.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/child_measure.h"
#include "core/cd_drive.h"
#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "encoders/mp3_encoder.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

constexpr std::size_t kSeconds = 600;
constexpr std::size_t kCdFrameBytes = 4;
constexpr std::size_t kSecondBytes = 44100 * kCdFrameBytes;
constexpr int kRuns = 5;

struct Bitrate {
  bool phone;
  const char* name;
  std::vector<const char*> lameOptions;
};

const Bitrate kBitrates[] = {
    {false, "MP3 256 kbit/s", {"-b", "256"}},
    {true, "phone MP3 64 kbit/s", {"-b", "64", "--resample", "44.1"}},
};

std::string CachedCorpusDisc() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  const std::string base = cache != nullptr && *cache != '\0' ? cache
                           : home != nullptr                  ? std::string(home) + "/.cache"
                                                              : std::string();
  return base.empty() ? base : base + "/velbrin/dev-corpus/dev-corpus.bin";
}

// Ten minutes of audio, and what it is.
std::pair<Bytes, std::string> TenMinutesOfAudio() {
  const std::string corpusPath = CachedCorpusDisc();
  const Bytes corpus = corpusPath.empty() ? Bytes() : ReadFileBytes(corpusPath);
  if (corpus.size() < kSecondBytes) return {MakeTestPcm(kSeconds * 44100, 1), "generated tone and noise, 600 s"};
  Bytes pcm;
  pcm.reserve(kSeconds * kSecondBytes);
  while (pcm.size() < kSeconds * kSecondBytes) {
    const std::size_t take = std::min(corpus.size(), kSeconds * kSecondBytes - pcm.size());
    pcm.insert(pcm.end(), corpus.begin(), corpus.begin() + static_cast<long>(take));
  }
  return {std::move(pcm), "corpus music looped, 600 s"};
}

// A one-track disc image of the audio; the rip writes it back as the WAV.
std::string WriteDiscImage(const std::string& folder, const Bytes& pcm) {
  std::ofstream(folder + "/disc.cue") << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  WriteFileBytes(folder + "/disc.bin", pcm);
  return folder + "/disc.cue";
}

Seconds g_encodeSeconds;
bool g_trackFailed = false;

// CPU time of the calling thread: the encoding runs on the rip worker's.
double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The format's own hook, timed.
std::function<void(int, int)> Timed(std::function<void(int, int)> encodeTrack) {
  return [encodeTrack](int track, int unused) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    encodeTrack(track, unused);
    g_encodeSeconds.cpu = ThreadCpuSeconds() - cpuStart;
    g_encodeSeconds.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
}

void NoteFailure(int kind, int) {
  if (kind == PROGRESS_TRACK_FAILED) g_trackFailed = true;
}

// The child: the Start logic's conversion of the one-track disc.
[[noreturn]] void ConvertInChild(const std::string& cuePath, const std::string& folder, const Bitrate& bitrate,
                                 int timingPipe) {
  int tracks = 0;
  if (TestDrive().Open(cuePath, tracks) != CCdDrive::OPENED || tracks != 1) std::_Exit(2);
  ConversionInput input;
  input.formats = {bitrate.phone ? OutputFormat::PhoneMp3 : OutputFormat::Mp3};
  input.savePath = folder;
  input.albumName = "ours";
  input.trackCount = 1;
  input.tracks = {{"track", "singer"}};
  RipHooks.OnProgress = NoteFailure;
  const auto prepare = [](OutputFormat format, const CTrackJob& job, EncodingRun& run) {
    FormatSetup setup = PrepareFormat(format, job, run);
    setup.encodeTrack = Timed(setup.encodeTrack);
    return setup;
  };
  if (!StartConversion(input, PreparedBy(OutputFormats(), prepare)).started) std::_Exit(3);
  WaitForRip();
  if (::write(timingPipe, &g_encodeSeconds, sizeof g_encodeSeconds) != sizeof g_encodeSeconds) std::_Exit(4);
  std::_Exit(g_trackFailed ? 5 : 0);
}

[[noreturn]] void LameInChild(const std::string& wav, const std::string& mp3, const Bitrate& bitrate) {
  std::vector<const char*> arguments{"lame", "--quiet"};
  arguments.insert(arguments.end(), bitrate.lameOptions.begin(), bitrate.lameOptions.end());
  arguments.insert(arguments.end(), {wav.c_str(), mp3.c_str(), nullptr});
  ::execvp("lame", const_cast<char* const*>(arguments.data()));
  std::_Exit(127);
}

struct Comparison {
  MeasureSeries ours;
  MeasureSeries lame;
};

bool Failed(const std::string& what) {
  std::fprintf(stderr, "bench_mp3: %s\n", what.c_str());
  return false;
}

// Ours less its ID3v1 tag must be exactly what lame wrote.
bool SameAudio(const std::string& ours, const std::string& reference) {
  const Bytes file = ReadFileBytes(ours);
  return file.size() > 128 && Bytes(file.begin(), file.end() - 128) == ReadFileBytes(reference);
}

void Print(const Bitrate& bitrate, const Comparison& c, bool identical, const std::string& description) {
  const double ratio = c.ours.MedianCpu() / c.lame.MedianCpu();
  std::string lameCommand = "lame";
  for (const char* option : bitrate.lameOptions) lameCommand += std::string(" ") + option;
  std::printf("%s of a 10-minute WAV (%s), median of %d runs each:\n", bitrate.name, description.c_str(), kRuns);
  for (const auto& [name, series] : {std::pair{std::string("ours"), &c.ours}, std::pair{lameCommand, &c.lame}}) {
    std::printf("  %-28s CPU %.3f s = %.1fx real time, wall %.3f s, peak RSS %.1f MB\n", name.c_str(),
                series->MedianCpu(), kSeconds / series->MedianCpu(), series->MedianWall(), series->MedianMegabytes());
  }
  std::printf("  ours / lame (CPU time): %.3f (goal: at most 1.05); audio %s\n", ratio,
              identical ? "identical" : "DIFFERS");
  std::printf("RESULT\t%s vs ours, 10-minute WAV\t%.2f s CPU\t%.2f s CPU\t%.3f\t%.1f MB\t%s\n", lameCommand.c_str(),
              c.ours.MedianCpu(), c.lame.MedianCpu(), ratio, c.ours.MedianMegabytes(), description.c_str());
}

bool Bench(const std::string& folder) {
  const std::string wav = folder + "/ten-minutes.wav";
  std::string cuePath;
  std::string description;
  {
    auto [pcm, what] = TenMinutesOfAudio();
    WriteCdWavFile(wav, pcm);
    cuePath = WriteDiscImage(folder, pcm);
    description = what;
  }  // the audio leaves memory before the children start, so it is not in their peak
  const std::string reference = folder + "/reference.mp3";
  const std::string ours = folder + "/ours/track.mp3";
  bool allIdentical = true;
  for (const Bitrate& bitrate : kBitrates) {
    Comparison comparison;
    for (int run = 0; run < kRuns; ++run) {
      Measure measure;
      std::filesystem::remove(ours);
      if (!MeasureInChild([&](int pipe) { ConvertInChild(cuePath, folder, bitrate, pipe); }, measure)) {
        return Failed(std::string("our encoding failed: ") + bitrate.name);
      }
      comparison.ours.Add(measure);
      if (!MeasureInChild([&](int) { LameInChild(wav, reference, bitrate); }, measure)) return Failed("lame failed");
      comparison.lame.Add(measure);
    }
    const bool identical = SameAudio(ours, reference);
    allIdentical = allIdentical && identical;
    Print(bitrate, comparison, identical, description);
  }
  return allIdentical;
}

}  // namespace

int main() {
  const ScratchFolder folder;
  return Bench(folder.Path().string()) ? 0 : 1;
}
