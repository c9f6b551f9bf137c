// Album images converted to FLAC by velbrin-rip and judged from outside:
// ffmpeg decodes every track, each must be exactly its stretch of the
// image's audio, and together they must be the audio from track 1's
// INDEX 01 on, the last sector completed with silence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/images/image_files.h"

namespace {

constexpr std::size_t S = kSectorFrameCount;

struct ImageCase {
  const char* name;
  std::vector<std::size_t> fileFrames;  // the files, one after another, make the image's audio
  // Writes the image into the folder from each file's PCM; the name to open.
  std::function<std::string(const ScratchFolder&, const std::vector<Bytes>&)> write;
  std::vector<std::size_t> trackStarts;  // in samples of the image's audio
  std::size_t audioEnd = 0;  // where the last track ends; 0: at the files' end, its last sector completed
};

void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.name; }

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

const ImageCase kCases[] = {
    {"WavWithHiddenTrackAndPregap",
     {450 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteCdWavFile(folder / "album.wav", files[0]);
       WriteText(folder / "album.cue",
                 "FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 00 00:02:00\n    INDEX 01 00:02:40\n"
                 "  TRACK 03 AUDIO\n    INDEX 01 00:04:00\n");
       return folder / "album.cue";
     },
     {75 * S, 190 * S, 300 * S}},
    // Files of whole sectors plus a few samples: each track starts at the
    // sector boundary nearest its INDEX 01 in the files played end to end.
    {"FlacPerTrackWithPregapInPreviousFileAndUnevenLengths",
     {200 * S + 100, 150 * S + 37, 100 * S + 251},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       for (int f = 0; f < 3; ++f) WriteFlacFile(folder / ("0" + std::to_string(f + 1) + ".flac"), files[f]);
       WriteText(folder / "album.cue",
                 "FILE \"01.flac\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                 "  TRACK 02 AUDIO\r\n    INDEX 00 00:02:00\r\n"
                 "FILE \"02.flac\" WAVE\r\n    INDEX 01 00:00:00\r\n"
                 "  TRACK 03 AUDIO\r\n    INDEX 00 00:01:50\r\n"
                 "FILE \"03.flac\" WAVE\r\n    INDEX 01 00:00:00\r\n");
       return folder / "album.cue";
     },
     {0, 200 * S, 350 * S}},
    {"MissingWavFoundAsFlac",
     {300 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "album.flac", files[0]);
       WriteText(folder / "album.cue",
                 "FILE \"album.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n");
       return folder / "album.cue";
     },
     {0, 150 * S}},
    {"BinaryFileNotNamedLikeTheSheet",
     {150 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFileBytes(folder / "data.bin", files[0]);
       WriteText(folder / "album.cue",
                 "FILE \"data.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
       return folder / "album.cue";
     },
     {0, 75 * S}},
    // An Enhanced CD ripped with its data track first and no data file.
    {"DataTrackFirstWithoutItsFile",
     {200 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteCdWavFile(folder / "Range.wav", files[0]);
       WriteText(folder / "Range.cue",
                 "FILE \"Range.bin\" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n"
                 "FILE \"Range.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:30\n"
                 "  TRACK 03 AUDIO\n    INDEX 01 00:01:00\n");
       return folder / "Range.cue";
     },
     {30 * S, 75 * S}},
    // The same disc's data track last: its pregap in the audio file is not audio.
    {"FinalDataTrackPregapEndsTheAudio",
     {300 * S + 11},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "album.flac", files[0]);
       WriteText(folder / "album.cue",
                 "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n  TRACK 03 MODE1/2352\n    INDEX 00 00:03:00\n");
       return folder / "album.cue";
     },
     {0, 75 * S},
     225 * S},
    {"AudioNamedLikeTheSheet",
     {150 * S, 90 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteCdWavFile(folder / "source_file_01.wav", files[0]);
       WriteCdWavFile(folder / "source_file_02.wav", files[1]);
       WriteText(folder / "source_file_01.cue",
                 "FILE \"en.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
       return folder / "source_file_01.cue";
     },
     {0, 75 * S},
     150 * S},
    // Two sides of a record, numbered from 01 in each file.
    {"TrackNumbersRestartInEachFile",
     {150 * S, 120 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "Side A.flac", files[0]);
       WriteFlacFile(folder / "Side B.flac", files[1]);
       WriteText(folder / "record.cue",
                 "FILE \"Side A.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"
                 "FILE \"Side B.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:00:40\n");
       return folder / "record.cue";
     },
     {0, 75 * S, 150 * S, 190 * S}},
    {"FlacWithCueSheetBlock",
     {300 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteText(folder / "sheet.cue",
                 "FILE \"image.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:01:30\n"
                 "  TRACK 03 AUDIO\n    INDEX 01 00:03:00\n");
       WriteFlacFile(folder / "image.flac", files[0], "--cuesheet=" + ShellQuote(folder / "sheet.cue"));
       std::filesystem::remove(folder / "sheet.cue");
       return folder / "image.flac";
     },
     {0, 105 * S, 225 * S}},
    {"ApeWithCuesheetItem",
     {240 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteApeFile(folder / "CDImage.ape", files[0]);
       AppendApeTagItem(folder / "CDImage.ape", "Cuesheet",
                        "FILE \"CDImage.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                        "  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n"
                        "  TRACK 03 AUDIO\r\n    INDEX 01 00:02:20\r\n");
       return folder / "CDImage.ape";
     },
     {0, 75 * S, 170 * S}},
    // A header that understates the audio (its frames all there) is a hint:
    // the audio goes to its real end, and an INDEX past the header's length
    // is no fault of the sheet.
    {"FlacUnderstatingItsLength",
     {300 * S},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "album.flac", files[0]);
       SetFlacTotalSamples(folder / "album.flac", 200 * S);
       WriteText(folder / "album.cue",
                 "FILE \"album.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                 "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n  TRACK 03 AUDIO\n    INDEX 01 00:03:25\n");
       return folder / "album.cue";
     },
     {0, 100 * S, 250 * S}},
    {"FlacAloneUnderstatingItsLength",
     {240 * S + 9},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "song.flac", files[0]);
       SetFlacTotalSamples(folder / "song.flac", 180 * S);
       return folder / "song.flac";
     },
     {0}},
    {"FlacAloneIsOneTrack",
     {100 * S + 3},
     [](const ScratchFolder& folder, const std::vector<Bytes>& files) {
       WriteFlacFile(folder / "song.flac", files[0]);
       return folder / "song.flac";
     },
     {0}},
};

class ImageConversion : public ::testing::Test {
 protected:
  struct Run {
    int status = -1;
    std::string out;
    std::string err;
  };

  Run Verify(const std::string& image) {
    Run run;
    run.out = RunCommand(std::string(VELBRIN_RIP) + " --device " + ShellQuote(image) +
                             " --verify --no-accuraterip 2>/dev/null",
                         &run.status);
    return run;
  }

  Run Convert(const std::string& image, std::size_t trackCount) {
    std::string titles;
    for (std::size_t t = 1; t <= trackCount; ++t) titles += "t" + std::to_string(t) + "\tS\n";
    WriteText(m_work / "tracks.txt", titles);
    std::filesystem::create_directory(m_work / "save");
    Run run;
    run.out = RunCommand(std::string(VELBRIN_RIP) + " --device " + ShellQuote(image) + " --format flac --save " +
                             ShellQuote(m_work / "save") + " --album A --tracks " + ShellQuote(m_work / "tracks.txt") +
                             " --no-accuraterip 2>" + ShellQuote(m_work / "err.txt"),
                         &run.status);
    const Bytes err = ReadFileBytes(m_work / "err.txt");
    run.err.assign(err.begin(), err.end());
    return run;
  }

  std::string Track(std::size_t t) const { return m_work / ("save/A/t" + std::to_string(t) + ".flac"); }

  ScratchFolder m_images;
  ScratchFolder m_work;
};

class ImageConversionTest : public ImageConversion, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageConversionTest, EveryTrackIsExactlyItsStretchOfTheImage) {
  const ImageCase& c = GetParam();
  std::vector<Bytes> files;
  Bytes audio;
  for (std::size_t f = 0; f < c.fileFrames.size(); ++f) {
    files.push_back(MakeTestPcm(c.fileFrames[f], static_cast<unsigned>(f + 3)));
    audio.insert(audio.end(), files.back().begin(), files.back().end());
  }
  const std::string image = c.write(m_images, files);

  const Run run = Convert(image, c.trackStarts.size());
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  const std::size_t frames = audio.size() / kFrameBytes;
  const std::size_t padded =
      c.audioEnd > 0 ? c.audioEnd : (frames - c.trackStarts.front() + S - 1) / S * S + c.trackStarts.front();
  audio.resize(padded * kFrameBytes, 0);
  Bytes joined;
  for (std::size_t t = 0; t < c.trackStarts.size(); ++t) {
    const std::size_t end = t + 1 < c.trackStarts.size() ? c.trackStarts[t + 1] : padded;
    const Bytes decoded = DecodeWithFfmpeg(Track(t + 1));
    EXPECT_TRUE(decoded == Stretch(audio, c.trackStarts[t], end))
        << "track " << t + 1 << ": " << decoded.size() / kFrameBytes << " samples, expected "
        << end - c.trackStarts[t];
    joined.insert(joined.end(), decoded.begin(), decoded.end());
  }
  EXPECT_TRUE(joined == Stretch(audio, c.trackStarts.front(), padded));
}

INSTANTIATE_TEST_SUITE_P(Images, ImageConversionTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A file cut short fails the tracks it no longer holds whole; the tracks
// before the cut are still exact, and the message names the file.
TEST_F(ImageConversion, TruncatedFileFailsTheTracksItCuts) {
  const Bytes audio = MakeTestPcm(300 * S, 9);
  WriteFlacFile(m_images / "image.flac", audio);
  Bytes flac = ReadFileBytes(m_images / "image.flac");
  flac.resize(flac.size() * 4 / 5);  // the cut lies in track 3, after sector 200
  WriteFileBytes(m_images / "image.flac", flac);
  WriteText(m_images / "image.cue",
            "FILE \"image.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    INDEX 01 00:01:25\n  TRACK 03 AUDIO\n    INDEX 01 00:02:50\n");

  const Run run = Convert(m_images / "image.cue", 3);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find(" 3  failed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("image.flac"), std::string::npos) << run.err;
  EXPECT_TRUE(DecodeWithFfmpeg(Track(1)) == Stretch(audio, 0, 100 * S));
  EXPECT_TRUE(DecodeWithFfmpeg(Track(2)) == Stretch(audio, 100 * S, 200 * S));
}

// A WAV cut short, mid-sample, in a sheet of three files fails only the
// track it holds; the files after it still convert exactly.
TEST_F(ImageConversion, TruncatedWavFailsOnlyItsTrack) {
  std::vector<Bytes> files;
  std::string sheet;
  for (int f = 1; f <= 3; ++f) {
    files.push_back(MakeTestPcm(150 * S, static_cast<unsigned>(f)));
    const std::string name = std::to_string(f) + ".wav";
    WriteCdWavFile(m_images / name, files.back());
    sheet += "FILE \"" + name + "\" WAVE\n  TRACK 0" + std::to_string(f) + " AUDIO\n    INDEX 01 00:00:00\n";
  }
  WriteText(m_images / "album.cue", sheet);
  Bytes cut = ReadFileBytes(m_images / "2.wav");
  cut.resize(cut.size() - 50 * S * kFrameBytes + 3);
  WriteFileBytes(m_images / "2.wav", cut);

  const Run run = Convert(m_images / "album.cue", 3);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find(" 2  failed"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("2.wav"), std::string::npos) << run.err;
  EXPECT_TRUE(DecodeWithFfmpeg(Track(1)) == files[0]);
  EXPECT_TRUE(DecodeWithFfmpeg(Track(3)) == files[2]);
}

struct DamagedFormat {
  const char* name;
  const char* file;
  void (*write)(const std::string& path, const Bytes& pcm);
  void (*damage)(Bytes& file);
};

void PrintTo(const DamagedFormat& format, std::ostream* out) { *out << format.name; }

void WriteFlac(const std::string& path, const Bytes& pcm) { WriteFlacFile(path, pcm); }

void FlipMiddleByte(Bytes& file) { file[file.size() / 2] ^= 0x10; }

// The header of the first FLAC frame past the middle: its sample rate bits,
// so that its header check fails and the frame is lost to the parser too.
void BreakMiddleFlacFrameHeader(Bytes& file) {
  const std::uint8_t sync[] = {0xFF, 0xF8};
  const auto at = std::search(file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2), file.end(), sync, sync + 2);
  ASSERT_NE(at, file.end());
  at[2] ^= 0x01;
}

class DamagedImageTest : public ImageConversion, public ::testing::WithParamInterface<DamagedFormat> {};

// One flipped byte in the middle of track 2 fails track 2 alone: the decoder
// steps over the damaged frame, tracks 1 and 3 are exact, and the reason
// names the time of the damage in our words; FFmpeg's own log lines stay off
// the terminal. Verifying the image shows track 2 unreadable.
TEST_P(DamagedImageTest, FailsOnlyTheTrackTheDamageTouches) {
  const std::string image = m_images / GetParam().file;
  const Bytes audio = MakeTestPcm(900 * S, 11);  // 12 s: tracks of 4 s, the damage at about 6 s
  GetParam().write(image, audio);
  Bytes damaged = ReadFileBytes(image);
  GetParam().damage(damaged);
  WriteFileBytes(image, damaged);
  WriteText(m_images / "image.cue", std::string("FILE \"") + GetParam().file +
                                        "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                        "  TRACK 02 AUDIO\n    INDEX 01 00:04:00\n"
                                        "  TRACK 03 AUDIO\n    INDEX 01 00:08:00\n");

  const Run run = Convert(m_images / "image.cue", 3);
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_NE(run.out.find(" 2  failed"), std::string::npos) << run.out;
  EXPECT_TRUE(DecodeWithFfmpeg(Track(1)) == Stretch(audio, 0, 300 * S));
  EXPECT_TRUE(DecodeWithFfmpeg(Track(3)) == Stretch(audio, 600 * S, 900 * S));
  EXPECT_THAT(run.err, ::testing::ContainsRegex("damaged.*; the audio from 0:0[4-7]\\.[0-9]+ to 0:0[5-8]\\.[0-9]+ cannot be read"));
  EXPECT_EQ(run.err.find(" @ 0x"), std::string::npos) << run.err;

  const Run verified = Verify(m_images / "image.cue");
  EXPECT_EQ(verified.status, 1) << verified.out;
  EXPECT_THAT(verified.out, ::testing::HasSubstr(" 2  unreadable"));
  EXPECT_THAT(verified.out, ::testing::ContainsRegex(" 3  copy CRC [0-9A-F]{8}"));
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedImageTest,
                         ::testing::Values(DamagedFormat{"flac", "image.flac", WriteFlac, FlipMiddleByte},
                                           DamagedFormat{"flacHeader", "image.flac", WriteFlac,
                                                         BreakMiddleFlacFrameHeader},
                                           DamagedFormat{"ape", "image.ape", WriteApeFile, FlipMiddleByte},
                                           DamagedFormat{"tta", "image.tta", WriteWithFfmpeg, FlipMiddleByte},
                                           DamagedFormat{"wv", "image.wv", WriteWithFfmpeg, FlipMiddleByte}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
