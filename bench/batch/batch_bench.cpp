// A whole library at once. A generated library of 12 album images (WAV,
// FLAC and APE with cue sheets, 3 to 15 tracks of pink noise, one image
// damaged) converted by velbrin-rip --batch to FLAC and to MP3 at 256
// kbit/s with --jobs 1 and with --jobs set to the number of cores, against
// the pipeline a skilled user would write with the same cores: every track
// cut out by ffmpeg and piped to flac -0 or lame -b 256, as many at once as
// there are cores (xargs -P). Medians of the wall times of interleaved
// rounds, and the batch's peak memory for 12 albums against that for 3.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/child_measure.h"
#include "bench/support/machine_load.h"
#include "codecs/apecompress/ape_compressor.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAlbums = 12;
constexpr int kTrackSeconds = 30;
constexpr int kRounds = 3;
const WaveFormatEx kCdFormat{1, 2, 44100, 176400, 4, 16, 0};

struct Album {
  fs::path image;
  int tracks = 0;
};

int TracksOf(int album) { return 3 + album * 5 % 13; }

// Our own compressor makes the APE images (FFmpeg decodes APE but cannot write it).
void CompressToApe(const fs::path& rawPcm, const fs::path& ape) {
  const Bytes pcm = ReadFileBytes(rawPcm);
  CApeCompressor compressor;
  const bool made = compressor.Start(ape.c_str(), kCdFormat, static_cast<std::int64_t>(pcm.size()), 2000) ==
                        APE_COMPRESS_SUCCESS &&
                    compressor.AddData(pcm.data(), pcm.size()) == APE_COMPRESS_SUCCESS &&
                    compressor.Finish() == APE_COMPRESS_SUCCESS;
  if (!made) std::fprintf(stderr, "could not write %s\n", ape.c_str());
  fs::remove(rawPcm);
}

// The album's image and its sheet; the last album's audio is damaged in the middle.
Album WriteAlbum(const fs::path& library, int album) {
  static const char* const kExtensions[] = {".wav", ".flac", ".ape"};
  const fs::path folder = library / ("Album " + std::to_string(album));
  fs::create_directories(folder);
  const Album made{folder / (std::string("image") + kExtensions[album % 3]), TracksOf(album)};
  const bool ape = made.image.extension() == ".ape";
  const fs::path noise = ape ? folder / "noise.raw" : made.image;
  RunCommand("ffmpeg -nostdin -v error -y -f lavfi -i anoisesrc=c=pink:a=0.3:seed=" + std::to_string(album + 1) +
             ":d=" + std::to_string(made.tracks * kTrackSeconds) + " -ac 2 -ar 44100 -sample_fmt s16 " +
             (ape ? "-f s16le " : "") + ShellQuote(noise));
  if (ape) CompressToApe(noise, made.image);
  std::ofstream sheet(folder / "image.cue");
  sheet << "PERFORMER \"Bench\"\nTITLE \"Album " << album << "\"\nFILE \"" << made.image.filename().string() << "\" WAVE\n";
  for (int track = 0; track < made.tracks; ++track) {
    const int start = track * kTrackSeconds;
    char line[96];
    std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\n    TITLE \"T%d\"\n    INDEX 01 %02d:%02d:00\n", track + 1,
                  track + 1, start / 60, start % 60);
    sheet << line;
  }
  if (album == kAlbums - 1) {
    Bytes bytes = ReadFileBytes(made.image);
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 20000; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    WriteFileBytes(made.image, bytes);
  }
  return made;
}

bool Measured(const std::string& command, Measure& measure) {
  return MeasureInChild(
      [&](int) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
      },
      measure);
}

// The batch exits 1 for the damaged album; anything else is a failure.
double BatchSeconds(const fs::path& library, const fs::path& out, const char* format, int jobs, long* peak = nullptr) {
  fs::remove_all(out);
  fs::create_directories(out);
  Measure measure;
  const std::string command = std::string(VELBRIN_RIP) + " --batch " + ShellQuote(library) + " --save " +
                              ShellQuote(out) + " --format " + format + " --jobs " + std::to_string(jobs) +
                              " --no-lookups --no-lookup >/dev/null 2>&1; [ $? -le 1 ]";
  if (!Measured(command, measure)) std::fprintf(stderr, "the batch failed: %s\n", command.c_str());
  if (peak) *peak = measure.peakKilobytes;
  fs::remove_all(out);
  return measure.seconds.wall;
}

// One line per track: cut it out and encode it.
void WritePipeline(const std::vector<Album>& albums, const fs::path& out, const char* format, const fs::path& script) {
  std::ofstream lines(script);
  const bool mp3 = std::string(format) == "mp3";
  for (std::size_t a = 0; a < albums.size(); ++a) {
    for (int track = 0; track < albums[a].tracks; ++track) {
      const std::string target = ShellQuote((out / ("a" + std::to_string(a) + "t" + std::to_string(track))).string() +
                                            (mp3 ? ".mp3" : ".flac"));
      lines << "ffmpeg -nostdin -v quiet -ss " << track * kTrackSeconds << " -t " << kTrackSeconds << " -i "
            << ShellQuote(albums[a].image) << " -f wav - | "
            << (mp3 ? "lame --quiet -b 256 - " + target : "flac -s -0 -f -o " + target + " -") << "\n";
    }
  }
}

double PipelineSeconds(const std::vector<Album>& albums, const fs::path& out, const char* format, int jobs,
                       const fs::path& script) {
  fs::remove_all(out);
  fs::create_directories(out);
  WritePipeline(albums, out, format, script);
  Measure measure;
  Measured("xargs -d '\\n' -P " + std::to_string(jobs) + " -n 1 sh -c <" + ShellQuote(script) + " >/dev/null 2>&1; true",
           measure);
  fs::remove_all(out);
  return measure.seconds.wall;
}

}  // namespace

int main() {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  ScratchFolder scratch;
  const fs::path library = scratch.Path() / "library";
  std::vector<Album> albums;
  int tracks = 0;
  for (int album = 0; album < kAlbums; ++album) {
    albums.push_back(WriteAlbum(library, album));
    tracks += albums.back().tracks;
  }
  const fs::path out = scratch.Path() / "out";
  char input[128];
  std::snprintf(input, sizeof input, "12 images, %d tracks, %d s of pink noise, %d cores", tracks, tracks * kTrackSeconds,
                cores);
  for (const char* format : {"flac", "mp3"}) {
    std::vector<double> one, all, pipeline;
    for (int round = 1; round <= kRounds; ++round) {
      std::printf("%s round %d, load %s\n", format, round, MachineLoad().c_str());
      one.push_back(BatchSeconds(library, out, format, 1));
      all.push_back(BatchSeconds(library, out, format, cores));
      pipeline.push_back(PipelineSeconds(albums, out, format, cores, scratch.Path() / "pipeline.txt"));
      std::printf("  --jobs 1 %.2f s, --jobs %d %.2f s, pipeline -P %d %.2f s\n", one.back(), cores, all.back(), cores,
                  pipeline.back());
    }
    const double oneMedian = Median(one);
    const double allMedian = Median(all);
    const double pipelineMedian = Median(pipeline);
    std::printf("RESULT\tbatch to %s, --jobs %d against --jobs 1 (wall, median of %d)\t%.2f s\t%.2f s\t%.2f\t-\t%s\n",
                format, cores, kRounds, allMedian, oneMedian, oneMedian / allMedian, input);
    std::printf("RESULT\tbatch to %s against ffmpeg|%s -P %d (wall, median of %d)\t%.2f s\t%.2f s\t%.2f\t-\t%s\n",
                format, std::string(format) == "mp3" ? "lame" : "flac", cores, kRounds, allMedian, pipelineMedian,
                allMedian / pipelineMedian, input);
  }
  // Memory flat in the number of albums: 3 albums of the same library against 12.
  long peakAll = 0;
  long peakThree = 0;
  BatchSeconds(library, out, "flac", cores, &peakAll);
  const fs::path three = scratch.Path() / "three";
  fs::create_directories(three);
  for (int album = 0; album < 3; ++album) {
    const std::string name = "Album " + std::to_string(album);
    fs::rename(library / name, three / name);
  }
  BatchSeconds(three, out, "flac", cores, &peakThree);
  std::printf("peak memory: 12 albums %.1f MB, 3 albums %.1f MB\n", static_cast<double>(peakAll) / 1024,
              static_cast<double>(peakThree) / 1024);
  std::printf("RESULT\tbatch peak memory, 12 albums against 3\t%.1f MB\t%.1f MB\t%.2f\t%.1f MB\t%s\n",
              static_cast<double>(peakAll) / 1024, static_cast<double>(peakThree) / 1024,
              static_cast<double>(peakAll) / static_cast<double>(std::max(peakThree, 1L)),
              static_cast<double>(peakAll) / 1024, input);
  return 0;
}
