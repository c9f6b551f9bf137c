// Reading while encoding, and several tracks encoded at once. A generated
// 60-minute album image of 12 tracks (BIN/CUE, each track its own tone under
// noise) converted by velbrin-rip to MP3 at 256 kbit/s and to APE with
// --jobs 1 and with --jobs set to the number of cores: the median wall time
// of each over rounds that take turns (so that a machine slowed for a while
// slows both), and the speed-up of the medians. Then the same album on a
// fake drive throttled to 8 times real time, converted to MP3 with one
// encoder per core in this process: the whole conversion's time against the
// time its reading took (the end of the last track's reading in the same
// run; the throttle alone allows no less than the album's length over 8),
// one run, as the throttle sets its pace.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/child_measure.h"
#include "core/cd_drive.h"
#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "core/track_audio_observer.h"
#include "encoders/format_setup.h"
#include "tests/fixtures/fake_cd_device_layer.h"
#include "tests/fixtures/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSectorBytes = 2352;
constexpr int kSectorsPerSecond = 75;
constexpr int kDriveSpeed = 8;  // multiples of real time
// An album of 60 minutes, of tracks as long as an album's are.
const std::vector<int> kTrackSeconds = {245, 312, 198, 401, 287, 356, 223, 420, 265, 330, 210, 353};

int AlbumSeconds() {
  int seconds = 0;
  for (const int track : kTrackSeconds) seconds += track;
  return seconds;
}

std::string CueTime(std::int64_t sector) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(sector / 4500),
                static_cast<long long>(sector / 75 % 60), static_cast<long long>(sector % 75));
  return text;
}

// One track's audio: a tone of its own pitch under noise.
void WriteTrackAudio(std::ofstream& bin, int track, int seconds) {
  std::vector<char> second(static_cast<std::size_t>(kSectorsPerSecond) * kSectorBytes);
  const double pitch = 220.0 * std::pow(2.0, track / 12.0);
  std::uint32_t noise = static_cast<std::uint32_t>(track) + 1;
  std::int64_t frame = 0;
  for (int s = 0; s < seconds; ++s) {
    for (std::size_t i = 0; i < second.size(); i += 4, ++frame) {
      noise = noise * 1664525u + 1013904223u;
      const double tone = 9000 * std::sin(2 * std::numbers::pi * pitch * static_cast<double>(frame) / 44100.0);
      const auto left = static_cast<std::int16_t>(tone + static_cast<int>(noise >> 24) - 128);
      const auto right = static_cast<std::int16_t>(tone * 0.8 + static_cast<int>((noise >> 16) & 0xFF) - 128);
      second[i] = static_cast<char>(left & 0xFF);
      second[i + 1] = static_cast<char>((left >> 8) & 0xFF);
      second[i + 2] = static_cast<char>(right & 0xFF);
      second[i + 3] = static_cast<char>((right >> 8) & 0xFF);
    }
    bin.write(second.data(), static_cast<std::streamsize>(second.size()));
  }
}

std::string WriteImage(const fs::path& folder) {
  std::ofstream cue(folder / "album.cue");
  std::ofstream bin(folder / "album.bin", std::ios::binary);
  cue << "FILE \"album.bin\" BINARY\n";
  std::int64_t sector = 0;
  for (std::size_t i = 0; i < kTrackSeconds.size(); ++i) {
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", i + 1);
    cue << "  TRACK " << number << " AUDIO\n    INDEX 01 " << CueTime(sector) << "\n";
    WriteTrackAudio(bin, static_cast<int>(i), kTrackSeconds[i]);
    sector += std::int64_t{kTrackSeconds[i]} * kSectorsPerSecond;
  }
  return (folder / "album.cue").string();
}

// The files of one extension (dot included), so the rip log beside the tracks is not counted.
std::size_t FilesIn(const fs::path& folder, const std::string& extension) {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    count += entry.is_regular_file() && entry.path().extension() == extension;
  }
  return count;
}

// One conversion of the image by velbrin-rip; false when it failed or did
// not write every track.
bool ConvertImage(const std::string& cue, const char* format, int jobs, const fs::path& out, Measure& measure) {
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string command = std::string(VELBRIN_RIP) + " --device '" + cue + "' --format " + format + " --save '" +
                              out.string() + "' --album A --no-lookups --no-lookup --jobs " + std::to_string(jobs) +
                              " >/dev/null 2>&1";
  const bool ok = MeasureInChild(
      [&](int) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
      },
      measure);
  const bool complete = ok && FilesIn(out, std::string(".") + format) == kTrackSeconds.size();
  fs::remove_all(out);
  return complete;
}

struct SpeedUp {
  int rounds = 0;
  MeasureSeries serial;
  MeasureSeries parallel;
  double Factor() const { return serial.MedianWall() / parallel.MedianWall(); }
};

// MP3 takes about a minute a round on two cores, APE a few seconds.
constexpr int kMp3Rounds = 3;
constexpr int kApeRounds = 5;

bool MeasureSpeedUp(const std::string& cue, const char* format, int cores, int rounds, const fs::path& out,
                    SpeedUp& result) {
  for (int round = 0; round < rounds; ++round) {
    Measure serial;
    Measure parallel;
    if (!ConvertImage(cue, format, 1, out, serial) || !ConvertImage(cue, format, cores, out, parallel)) return false;
    result.serial.Add(serial);
    result.parallel.Add(parallel);
    ++result.rounds;
  }
  return true;
}

// Notes when the reading of the last track ended.
class ReadingClock : public TrackAudioObserver {
 public:
  void OnTrackStart(int) override {}
  void OnAudioChunk(const std::uint8_t*, std::size_t) override {}
  void OnTrackDataEnd() override { m_lastEnd = Clock::now(); }
  void OnTrackAbandoned() override {}
  Clock::time_point LastEnd() const { return m_lastEnd; }

 private:
  Clock::time_point m_lastEnd;
};

struct DriveRun {
  double total = 0;    // seconds from Start to the run's end
  double reading = 0;  // seconds from Start to the end of the last track's reading
  bool complete = false;
};

// The album on a fake drive that gives no more than kDriveSpeed times real
// time, converted to MP3 with one encoder per core.
DriveRun ConvertFromThrottledDrive(const fs::path& out) {
  std::vector<int> sectors;
  for (const int seconds : kTrackSeconds) sectors.push_back(seconds * kSectorsPerSecond);
  auto layer = std::make_unique<FakeCdDeviceLayer>();
  auto drive = layer->AddDrive("/dev/fake");
  drive->toc = FakeToc(sectors);
  static Clock::time_point started;
  // Each read waits until the drive would have turned past its last sector.
  drive->beforeRead = [](int firstSector) {
    const auto due = std::chrono::duration<double>(static_cast<double>(firstSector + 13) /
                                                   (kSectorsPerSecond * kDriveSpeed));
    std::this_thread::sleep_until(started + std::chrono::duration_cast<Clock::duration>(due));
  };
  TestDrive().UseDeviceLayer(std::move(layer));
  int tracks = 0;
  TestDrive().Open("/dev/fake", tracks);

  fs::create_directories(out);
  ConversionInput input;
  input.formats = {OutputFormat::Mp3};
  input.savePath = out.string();
  input.albumName = "A";
  input.trackCount = tracks;
  input.jobs = 0;
  for (int track = 1; track <= tracks; ++track) input.tracks.push_back({"Track " + std::to_string(track), ""});
  ReadingClock reading;
  SetRipObservers({&reading});
  started = Clock::now();
  DriveRun run;
  if (!StartConversion(input, OutputFormats()).started) return run;
  WaitForRip();
  const Clock::time_point ended = Clock::now();
  SetRipObservers({});
  run.total = std::chrono::duration<double>(ended - started).count();
  run.reading = std::chrono::duration<double>(reading.LastEnd() - started).count();
  run.complete = FilesIn(out / "A", ".mp3") == kTrackSeconds.size();
  return run;
}

void PrintSpeedUp(const char* subject, const SpeedUp& result, int cores, const char* input) {
  std::printf("%s, medians of %d rounds: --jobs 1 %.2f s wall (%.2f s CPU), --jobs %d %.2f s wall (%.2f s CPU): %.2fx\n",
              subject, result.rounds, result.serial.MedianWall(), result.serial.MedianCpu(), cores,
              result.parallel.MedianWall(), result.parallel.MedianCpu(), result.Factor());
  std::printf("RESULT\t%s, --jobs %d against --jobs 1, median wall time (speed-up)\t%.2f s (%.2fx)\t%.2f s\t%.2f\t"
              "%.1f MB\t%s\n",
              subject, cores, result.parallel.MedianWall(), result.Factor(), result.serial.MedianWall(),
              result.parallel.MedianWall() / result.serial.MedianWall(), result.parallel.MedianMegabytes(), input);
}

}  // namespace

int main() {
  const int cores = AutomaticJobs();
  ScratchFolder folder;
  const std::string cue = WriteImage(folder.Path());
  const fs::path out = folder.Path() / "out";
  char input[96];
  std::snprintf(input, sizeof input, "generated tones, %d s, %zu tracks, %d cores", AlbumSeconds(),
                kTrackSeconds.size(), cores);

  SpeedUp mp3;
  SpeedUp ape;
  if (!MeasureSpeedUp(cue, "mp3", cores, kMp3Rounds, out, mp3) ||
      !MeasureSpeedUp(cue, "ape", cores, kApeRounds, out, ape)) {
    std::fprintf(stderr, "a conversion of the image failed\n");
    return 1;
  }
  PrintSpeedUp("image to MP3 256 kbit/s", mp3, cores, input);
  PrintSpeedUp("image to APE level 3000", ape, cores, input);

  const DriveRun drive = ConvertFromThrottledDrive(out);
  if (!drive.complete) {
    std::fprintf(stderr, "the conversion from the throttled drive failed\n");
    return 1;
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const double throttle = static_cast<double>(AlbumSeconds()) / kDriveSpeed;
  std::printf("fake drive at %dx: conversion %.1f s, its reading %.1f s (the throttle allows %.1f s): %.3f\n",
              kDriveSpeed, drive.total, drive.reading, throttle, drive.total / drive.reading);
  std::printf("RESULT\tfake drive at %dx to MP3 256 kbit/s, %d encoders: conversion against its reading\t%.1f s\t"
              "%.1f s\t%.3f\t%.1f MB (process)\tpattern audio, %d s, %zu tracks\n",
              kDriveSpeed, cores, drive.total, drive.reading, drive.total / drive.reading,
              static_cast<double>(usage.ru_maxrss) / 1024, AlbumSeconds(), kTrackSeconds.size());
  return 0;
}
