// Album images converted by velbrin-rip with one job and with two, which
// reads a compressed image in two stretches on decoders of their own: the
// album folders must be the same byte for byte (the tracks with their
// ReplayGain tags, the rip log with every checksum and peak), the same
// tracks must fail, and every track that does not must be exactly its
// stretch of the image's audio. The tracks are long enough that the second
// stretch starts with a jump rather than by decoding up to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/images/image_files.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t S = kSectorFrameCount;
constexpr std::size_t kTrackFrames = 450 * S;  // 6 s
constexpr std::size_t kImageFrames = 4 * kTrackFrames;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Sheet(const std::string& file) {
  return "FILE \"" + file +
         "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n"
         "  TRACK 03 AUDIO\n    INDEX 01 00:12:00\n  TRACK 04 AUDIO\n    INDEX 01 00:18:00\n";
}

// One image file of the whole audio and the sheet beside it.
std::string WithSheet(const ScratchFolder& folder, const std::string& file) {
  WriteText(folder / "image.cue", Sheet(file));
  return folder / "image.cue";
}

void WriteFlacWithoutSeekTable(const std::string& path, const Bytes& pcm) {
  WriteFlacFile(path, pcm, "--no-seektable");
}

// A flipped byte a little past the middle of the file: in track 3, the
// first track of the second stretch.
void DamageTrack3(const std::string& path) {
  Bytes bytes = ReadFileBytes(path);
  bytes[bytes.size() * 53 / 100] ^= 0x10;
  WriteFileBytes(path, bytes);
}

struct JobsCase {
  const char* name;
  // Writes the image of the audio into the folder; the name to open.
  std::function<std::string(const ScratchFolder&, const Bytes&)> write;
  std::vector<std::size_t> trackStarts;  // in samples of the audio
  std::size_t audioEnd;                  // where the last track ends
  int damagedTrack = 0;                  // a track that fails, with either number of jobs
};

void PrintTo(const JobsCase& c, std::ostream* out) { *out << c.name; }

const std::vector<std::size_t> kFourTracks = {0, kTrackFrames, 2 * kTrackFrames, 3 * kTrackFrames};

const JobsCase kCases[] = {
    {"Ape",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteApeFile(folder / "image.ape", audio);
       return WithSheet(folder, "image.ape");
     },
     kFourTracks, kImageFrames},
    {"FlacWithoutSeekTable",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteFlacWithoutSeekTable(folder / "image.flac", audio);
       return WithSheet(folder, "image.flac");
     },
     kFourTracks, kImageFrames},
    {"WavPack",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteWithFfmpeg(folder / "image.wv", audio);
       return WithSheet(folder, "image.wv");
     },
     kFourTracks, kImageFrames},
    {"Tta",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteWithFfmpeg(folder / "image.tta", audio);
       return WithSheet(folder, "image.tta");
     },
     kFourTracks, kImageFrames},
    {"Wav",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteCdWavFile(folder / "image.wav", audio);
       return WithSheet(folder, "image.wav");
     },
     kFourTracks, kImageFrames},
    {"FlacWithCueSheetBlock",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteText(folder / "sheet.cue", Sheet("image.wav"));
       WriteFlacFile(folder / "image.flac", audio, "--cuesheet=" + ShellQuote(folder / "sheet.cue"));
       fs::remove(folder / "sheet.cue");
       return folder / "image.flac";
     },
     kFourTracks, kImageFrames},
    {"ApeWithCuesheetItem",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteApeFile(folder / "image.ape", audio);
       AppendApeTagItem(folder / "image.ape", "Cuesheet", Sheet("image.wav"));
       return folder / "image.ape";
     },
     kFourTracks, kImageFrames},
    // Two files, track 3's pregap at the end of the first: the second
    // stretch starts in the middle of a file.
    {"FlacTwoFilesPregapInTheFirst",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteFlacFile(folder / "1.flac", Stretch(audio, 0, 2 * kTrackFrames + 30 * S));
       WriteFlacFile(folder / "2.flac", Stretch(audio, 2 * kTrackFrames + 30 * S, kImageFrames));
       WriteText(folder / "image.cue",
                 "FILE \"1.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n  TRACK 03 AUDIO\n    INDEX 00 00:12:00\n"
                 "FILE \"2.flac\" WAVE\n    INDEX 01 00:00:00\n  TRACK 04 AUDIO\n    INDEX 01 00:05:45\n");
       return folder / "image.cue";
     },
     {0, kTrackFrames, 2 * kTrackFrames + 30 * S, 3 * kTrackFrames}, kImageFrames},
    // Audio before track 1 that is not ripped moves every track.
    {"ApeHiddenTrack",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteApeFile(folder / "image.ape", audio);
       WriteText(folder / "image.cue",
                 "FILE \"image.ape\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:08:00\n  TRACK 03 AUDIO\n    INDEX 01 00:14:00\n");
       return folder / "image.cue";
     },
     {150 * S, 600 * S, 1050 * S}, kImageFrames},
    {"WavPackFinalDataTrack",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteWithFfmpeg(folder / "image.wv", audio);
       WriteText(folder / "image.cue",
                 "FILE \"image.wv\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:06:00\n  TRACK 03 AUDIO\n    INDEX 01 00:12:00\n"
                 "  TRACK 04 MODE1/2352\n    INDEX 00 00:20:00\n");
       return folder / "image.cue";
     },
     {0, kTrackFrames, 2 * kTrackFrames}, 1500 * S},
    {"ApeDamagedInTrack3",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteApeFile(folder / "image.ape", audio);
       DamageTrack3(folder / "image.ape");
       return WithSheet(folder, "image.ape");
     },
     kFourTracks, kImageFrames, 3},
    {"FlacDamagedInTrack3",
     [](const ScratchFolder& folder, const Bytes& audio) {
       WriteFlacWithoutSeekTable(folder / "image.flac", audio);
       DamageTrack3(folder / "image.flac");
       return WithSheet(folder, "image.flac");
     },
     kFourTracks, kImageFrames, 3},
};

class ImageJobsTest : public ::testing::TestWithParam<JobsCase> {
 protected:
  struct Run {
    int status = -1;
    std::string out;
    std::map<std::string, Bytes> album;  // every file the run wrote, by name
  };

  Run Convert(const std::string& image, std::size_t trackCount, int jobs) {
    std::string titles;
    for (std::size_t t = 1; t <= trackCount; ++t) titles += "t" + std::to_string(t) + "\tS\n";
    WriteText(m_work / "tracks.txt", titles);
    // The same folder for every run: the rip log names the files.
    const fs::path save = m_work / "save";
    fs::remove_all(save);
    fs::create_directory(save);
    Run run;
    run.out = RunCommand(std::string(VELBRIN_RIP) + " --device " + ShellQuote(image) + " --format flac --save " +
                             ShellQuote(save) + " --album A --tracks " + ShellQuote(m_work / "tracks.txt") +
                             " --no-accuraterip --jobs " + std::to_string(jobs) + " 2>/dev/null",
                         &run.status);
    for (const auto& entry : fs::directory_iterator(save / "A")) {
      run.album[entry.path().filename().string()] = ReadFileBytes(entry.path());
    }
    return run;
  }

  ScratchFolder m_images;
  ScratchFolder m_work;
};

// The rip log without its date, the one line that differs between runs.
Bytes WithoutDate(const Bytes& log) {
  std::string text(log.begin(), log.end());
  const std::size_t date = text.find("\nDate: ");
  if (date != std::string::npos) text.erase(date, text.find('\n', date + 1) - date);
  return Bytes(text.begin(), text.end());
}

// The summary's line of a track that failed.
bool Failed(const std::string& summary, int track) {
  char line[16];
  std::snprintf(line, sizeof line, "%2d  failed", track);
  return summary.find(line) != std::string::npos;
}

TEST_P(ImageJobsTest, TwoJobsWriteWhatOneWrites) {
  const JobsCase& c = GetParam();
  Bytes audio = MakeTestPcm(kImageFrames, 17);
  const std::string image = c.write(m_images, audio);
  audio.resize(c.audioEnd * kFrameBytes, 0);

  const Run one = Convert(image, c.trackStarts.size(), 1);
  const Run two = Convert(image, c.trackStarts.size(), 2);
  EXPECT_EQ(one.status, c.damagedTrack == 0 ? 0 : 1) << one.out;
  EXPECT_EQ(two.status, one.status) << two.out;
  if (c.damagedTrack != 0) {
    EXPECT_TRUE(Failed(one.out, c.damagedTrack)) << one.out;
  }
  for (std::size_t t = 0; t < c.trackStarts.size(); ++t) {
    const int track = static_cast<int>(t + 1);
    EXPECT_EQ(Failed(two.out, track), Failed(one.out, track)) << one.out << two.out;
    if (Failed(two.out, track)) continue;
    // The files of the second run are still there.
    const std::string name = "t" + std::to_string(track) + ".flac";
    const std::size_t end = t + 1 < c.trackStarts.size() ? c.trackStarts[t + 1] : c.audioEnd;
    EXPECT_TRUE(DecodeWithFfmpeg(m_work / ("save/A/" + name)) == Stretch(audio, c.trackStarts[t], end)) << name;
    ASSERT_TRUE(two.album.count(name) != 0) << name;
    const Bytes& file = two.album.at(name);
    EXPECT_NE(std::search(file.begin(), file.end(), std::begin("REPLAYGAIN_ALBUM_GAIN"),
                          std::end("REPLAYGAIN_ALBUM_GAIN") - 1),
              file.end())
        << name;
  }
  ASSERT_EQ(one.album.size(), two.album.size());
  for (const auto& [name, bytes] : one.album) {
    ASSERT_TRUE(two.album.count(name) != 0) << name;
    const bool isLog = fs::path(name).extension() == ".log";
    EXPECT_TRUE(isLog ? WithoutDate(bytes) == WithoutDate(two.album.at(name)) : bytes == two.album.at(name))
        << name << " differs between one job and two";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, ImageJobsTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
