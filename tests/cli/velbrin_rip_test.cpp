// velbrin-rip judged from outside: its exit status, its messages, and the
// files it writes, decoded by ffmpeg.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emphasis/de_emphasis_filter.h"
#include "tests/fixtures/album_image.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "platform/little_endian.h"
#include "verify/accuraterip_checksum.h"
#include "verify/accuraterip_disc_id.h"

namespace {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

struct FormatCase {
  const char* name;
  const char* extension;
  double minSnrDb;  // of the decoded audio against the disc's; lossless formats must match exactly
  const char* bitRate;  // of a lossy stream, as ffprobe gives it
  std::uint8_t id3v1Genre;
  bool id3v1WithModernTag;  // FLAC ends at its last frame: the block would break the stream
};

// About 40 dB at 256 kbit/s and 21 to 25 dB at 64 kbit/s were measured on
// the fixture's tone under noise.
const FormatCase kFormats[] = {
    {"mp3", ".mp3", 30, "256000", kId3v1GenreOther, true},
    {"phone-mp3", ".mp3", 15, "64000", kId3v1GenreOther, true},
    {"flac", ".flac", INFINITY, "", kId3v1GenreOther, false},
    {"ape", ".ape", INFINITY, "", kId3v1GenrePop, true},
};

void PrintTo(const FormatCase& format, std::ostream* out) { *out << format.name; }

Bytes DecodeToPcm(const std::string& path, const std::string& rawPath) {
  int status = -1;
  RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(path) + " -f s16le -acodec pcm_s16le -ac 2 -ar 44100 " +
                 ShellQuote(rawPath),
             &status);
  return status == 0 ? ReadFileBytes(rawPath) : Bytes();
}

std::vector<double> Samples(const Bytes& pcm) {
  std::vector<double> samples(pcm.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
  }
  return samples;
}

std::string StreamBitRate(const std::string& path) {
  std::string rate = RunCommand("ffprobe -v error -select_streams a:0 -show_entries stream=bit_rate "
                                "-of default=nw=1:nk=1 " + ShellQuote(path));
  while (!rate.empty() && std::isspace(static_cast<unsigned char>(rate.back()))) rate.pop_back();
  return rate;
}

// Signal to noise of a lossy decoding. ffmpeg drops the encoder's delay
// that the LAME header records, so the decoding starts with the track.
double SnrDb(const Bytes& expected, const Bytes& decoded) {
  const std::vector<double> want = Samples(expected);
  const std::vector<double> got = Samples(decoded);
  double signal = 0;
  double noise = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const double sample = i < got.size() ? got[i] : 0.0;
    signal += want[i] * want[i];
    noise += (want[i] - sample) * (want[i] - sample);
  }
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

// The ID3v1 tag that ends a file.
Bytes Id3v1Of(const Bytes& file) { return file.size() < 128 ? Bytes() : Bytes(file.end() - 128, file.end()); }

std::string CreatedFolder(const std::string& path) {
  std::filesystem::create_directory(path);
  return path;
}

// The fixture's TMPDIR is the child's too.
class VelbrinRipTest : public ConversionFixture {
 protected:
  // Runs velbrin-rip with its own temporary folder; shellPrefix runs first
  // in the same shell (a limit, say).
  CliRun Run(const std::string& arguments, const std::string& shellPrefix = "") {
    CliRun run;
    const std::string errFile = m_scratch / "stderr.txt";
    // The last case's lines must not be taken for this one's.
    std::filesystem::remove(errFile);
    run.out = RunCommand(shellPrefix + " TMPDIR=" + ShellQuote(m_childTemp) + m_database + " " + VELBRIN_RIP + " " +
                             arguments + " 2>" +
                             ShellQuote(errFile),
                         &run.status);
    const Bytes err = ReadFileBytes(errFile);
    run.err.assign(err.begin(), err.end());
    return run;
  }

  // The options of a rip of the fixture disc into the save folder.
  std::string RipArguments(const std::string& format) const { return RipArguments(format, m_disc.CuePath()); }
  std::string RipArguments(const std::string& format, const std::string& device) const {
    return "--device " + ShellQuote(device) + " --format " + format + " --save " + ShellQuote(m_save) +
           " --album Album";
  }

  std::string WriteTracksFile(const std::string& name, const std::string& text) const {
    const std::string path = m_scratch / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ScratchFolder m_scratch;
  // The AccurateRip database the runs ask: a closed loopback port unless a
  // test serves one, never the real database.
  std::string m_database = " VELBRIN_ACCURATERIP_URL=http://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
  std::string m_save = CreatedFolder(m_scratch / "save");
  std::string m_childTemp = CreatedFolder(m_scratch / "temp");  // checked for left-overs
  // Track 2 starts after a pregap that the rip gives to track 1.
  DiscImage m_disc{m_scratch.Path().string(), "disc", {{75}, {40, 10}, {13}}};
};

TEST_F(VelbrinRipTest, BadArgumentsExitTwoWithTheReason) {
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"", "--device is required"},
      {"--format flac --save /tmp --album A", "--device is required"},
      {"-f flac -o /tmp -a A", "--device is required"},
      {"--bogus", "unknown option '--bogus'"},
      {"-x", "unknown option '-x'"},
      {"--device x --format ogg", "unknown format 'ogg' (mp3, phone-mp3, flac, ape, wav)"},
      {"-d x -fogg", "unknown format 'ogg' (mp3, phone-mp3, flac, ape, wav)"},
      {"--device", "--device needs a value"},
      {"-d", "--device needs a value"},
      {"--device x --lyrics=yes", "unknown option '--lyrics'"},
      {"--list-drives --device x", "--list-drives takes no other option"},
      {"--device x --offset 6x", "--offset takes a whole number of samples from -2940 to 2940"},
      {"--device x --offset=2941", "--offset takes a whole number of samples from -2940 to 2940"},
      {"--find-offset", "--device is required"},
      {"--device x --jobs 0", "--jobs needs a number from 1 to 64"},
      {"--device x --jobs=two", "--jobs needs a number from 1 to 64"},
      {"-d x -j 65", "--jobs needs a number from 1 to 64"},
      {"--device x --tags id3v2", "unknown tag mode 'id3v2' (id3v1, full)"},
      {"--device x --format flac,ogg", "unknown format 'ogg' (mp3, phone-mp3, flac, ape, wav)"},
      {"--device x --format flac,", "unknown format '' (mp3, phone-mp3, flac, ape, wav)"},
      {"-d x -f mp3,flac,mp3", "--format names 'mp3' twice"},
      {"--device x --format wav", "--format wav writes the whole disc as one image: it needs --image"},
      {"-d x -f flac,wav", "--format wav writes the whole disc as one image: it needs --image"},
      {"--device x --name %n/%t", "--name cannot hold '/': the files stay in the album folder"},
      {"--device x --name=..%t", "--name cannot hold '..': the files stay in the album folder"},
      {"--device x --name '%n %T'",
       "--name knows %n (track number), %t (title), %a (singer), %A (album), %d (disc number) and %%"},
  };
  for (const auto& c : cases) {
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    // The reason on one line, then where to look; not the whole usage.
    EXPECT_EQ(run.err, "velbrin-rip: " + c.message + "\nsee velbrin-rip --help\n") << c.arguments;
  }
}

TEST_F(VelbrinRipTest, HelpAndVersionGoToStandardOutput) {
  const CliRun help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: velbrin-rip", 0), 0u);
  const CliRun version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("velbrin-rip ", 0), 0u);
  EXPECT_TRUE(version.err.empty());
}

// The common options have their short names, in either spelling, and a save
// folder that is not there is made with its parents.
TEST_F(VelbrinRipTest, ShortOptionsRipIntoASaveFolderItMakes) {
  const std::string save = m_save + "/new/deeper";
  const CliRun run = Run("-d " + ShellQuote(m_disc.CuePath()) + " -fflac -o " + ShellQuote(save) + " -a Album -j 2");
  ASSERT_EQ(run.status, 0) << run.err;
  for (int track = 1; track <= 3; ++track) {
    EXPECT_TRUE(std::filesystem::is_regular_file(save + "/Album/曲目" + std::to_string(track) + ".flac")) << run.out;
  }
  EXPECT_TRUE(run.out.ends_with("\n3 done, 0 failed, 0 skipped\n")) << run.out;
}

// --format flac,mp3,phone-mp3 reads the disc once and writes each format:
// every file is byte for byte the one a run of that format alone writes,
// tags included; the phone files go into the album's 手机MP3 folder, and
// the summary names each format's file.
TEST_F(VelbrinRipTest, SeveralFormatsFromOneReadingEqualSeparateRuns) {
  const CliRun together = Run(RipArguments("flac,mp3,phone-mp3"));
  ASSERT_EQ(together.status, 0) << together.err;
  const std::string album = m_save + "/Album";
  const struct {
    const char* format;
    std::string folder;  // of the run of all three
    const char* extension;
  } formats[] = {{"flac", album, ".flac"}, {"mp3", album, ".mp3"}, {"phone-mp3", album + "/手机MP3", ".mp3"}};
  for (const auto& f : formats) {
    const std::string alone = CreatedFolder(m_scratch / (std::string("alone-") + f.format));
    const CliRun run = Run("--device " + ShellQuote(m_disc.CuePath()) + " --format " + f.format + " --save " +
                           ShellQuote(alone) + " --album Album");
    ASSERT_EQ(run.status, 0) << run.err;
    for (int track = 1; track <= 3; ++track) {
      const std::string name = "/曲目" + std::to_string(track) + f.extension;
      int status = -1;
      RunCommand("cmp " + ShellQuote(f.folder + name) + " " + ShellQuote(alone + "/Album" + name), &status);
      EXPECT_EQ(status, 0) << f.format << name;
    }
  }
  EXPECT_NE(together.out.find(" 1  done     " + album + "/曲目1.flac  "), std::string::npos) << together.out;
  EXPECT_NE(together.out.find("\n    file    " + album + "/曲目1.mp3\n    file    " + album + "/手机MP3/曲目1.mp3\n"),
            std::string::npos)
      << together.out;
  EXPECT_TRUE(together.out.ends_with("\n3 done, 0 failed, 0 skipped\n")) << together.out;
}

// --name names the files from the track's fields; a "/" of a title is
// mapped in the name only.
TEST_F(VelbrinRipTest, ANameTemplateNamesTheFiles) {
  const CliRun run =
      Run(RipArguments("flac") + " --name '%n %t (%A)' --tracks " + WriteTracksFile("titles.txt", "AC/DC\tX\n"));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"01 AC／DC (Album).flac", "02 曲目2 (Album).flac", "03 曲目3 (Album).flac"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(m_save + "/Album/" + name)) << name << "\n" << run.out;
  }
  EXPECT_EQ(TagValue(ReadModernTags(m_save + "/Album/01 AC／DC (Album).flac"), "title"), "AC/DC");
}

// Input the dialog's Start refuses is refused here with its message, in the
// same order of checks, and nothing is written. In Chinese, the dialog's words.
TEST_F(VelbrinRipTest, RefusedInputExitsTwoWithTheDialogsMessage) {
  const std::string disc = ShellQuote(m_disc.CuePath());
  const std::string save = ShellQuote(m_save);
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--device /nonexistent.cue --format flac --save " + save + " --album A", "找不到光驱或CD映像文件“/nonexistent.cue”"},
      {"--device /nonexistent.cue --save ''", "找不到光驱或CD映像文件"},
      {"--device " + disc + " --save '' --album ''", "请至少选择一种转换方式。"},
      {"--device " + disc + " --format mp3 --save " + save, "请填写专辑名称。"},
      {RipArguments("ape") + " --tracks " + WriteTracksFile("same.txt", "03 Same\tX\nSame\tY\nSame\tZ\n"), "第1行和第3行"},
      {RipArguments("flac") + " --tracks " + WriteTracksFile("latin1.txt", "Good\n\xC0\xC1\tbad\n"), "latin1.txt:2: 不是 UTF-8"},
      {RipArguments("flac") + " --tracks /nonexistent/tracks.txt", "无法读取曲目文件"},
      {RipArguments("flac") + " --tracks " + ShellQuote(m_scratch.Path().string()), "Is a directory"},
      {RipArguments("flac") + " --tracks " + WriteTracksFile("long.txt", "A\n" + std::string(5000, 'x') + "\n"),
       "long.txt:2: 超过 4096 字节"},
      {RipArguments("flac") + " --album ..", "专辑名称不能"},
      // The save folder made for a run that is then refused is removed again.
      {"-d " + disc + " -f flac -o " + ShellQuote(m_save + "/new/deeper") + " -a ..", "专辑名称不能"},
  };
  const std::string chinese = "LANGUAGE=zh_CN";
  for (const auto& c : cases) {
    const CliRun run = Run(c.arguments, chinese);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(m_save)) << c.arguments;
  }
  // An album folder that takes no file is refused before the disc is read.
  WriteFileBytes(m_save + "/Album", Bytes{'x'});
  const CliRun albumIsAFile = Run(RipArguments("flac"), chinese);
  EXPECT_EQ(albumIsAFile.status, 2);
  EXPECT_NE(albumIsAFile.err.find("无法写入专辑目录“" + m_save + "/Album”"), std::string::npos) << albumIsAFile.err;
  EXPECT_TRUE(albumIsAFile.out.empty()) << albumIsAFile.out;
}

// A device that is no drive is named for what it is, not met with the
// words for a drive without a disc; a refused image is not called a drive.
// In Chinese, as the reasons for an image are written.
TEST_F(VelbrinRipTest, ADeviceThatIsNoDriveIsNamedForWhatItIs) {
  const std::string fifo = m_scratch / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  WriteTracksFile("junk.wav", "no audio");
  const std::string sheet = WriteTracksFile("bad.cue", "FILE \"junk.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const std::string missingAudio =
      WriteTracksFile("gone.cue", "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const std::string badTime =
      WriteTracksFile("many.cue", "FILE \"junk.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:99:00\n");
  const struct {
    std::string device;
    std::string message;
  } cases[] = {
      {"/nonexistent", "找不到光驱或CD映像文件“/nonexistent”"},
      {m_scratch.Path().string(), "“" + m_scratch.Path().string() + "”是文件夹"},
      {fifo, "“" + fifo + "”既不是光驱，也不是CD映像文件"},
      {"/dev/zero", "“/dev/zero”既不是光驱，也不是CD映像文件"},
      {sheet, sheet + ": junk.wav："},
      {missingAudio, "找不到CUE所指的音频文件：" + (m_scratch / "gone.wav")},
      {badTime, "velbrin-rip: many.cue：CUE 第 3 行："},
  };
  for (const auto& c : cases) {
    const CliRun run = Run(RipArguments("flac", c.device), "LANGUAGE=zh_CN");
    EXPECT_EQ(run.status, 2) << c.device;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    const std::string name = std::filesystem::path(c.device).filename().string();
    EXPECT_EQ(run.err.find(name, run.err.find(name) + 1), std::string::npos) << "named once: " << run.err;
    EXPECT_EQ(run.err.find("请把CD碟插入光驱"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("请确保光驱中的是CD碟"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(m_save));
}

TEST_F(VelbrinRipTest, ListDrivesSucceedsWithoutADrive) {
  const CliRun run = Run("--list-drives");
  EXPECT_EQ(run.status, 0);
  if (run.out.empty()) {
    EXPECT_NE(run.err.find("No CD drive was found on this system"), std::string::npos);
  }
}

class VelbrinRipFormatTest : public VelbrinRipTest, public ::testing::WithParamInterface<FormatCase> {};

// The files are named and tagged from the tracks file (a '/' in a title
// named as '／', kept in the tags), an untouched track as its row with no
// singer, and hold the disc's audio. A FLAC file is a stream the reference
// decoder accepts.
TEST_P(VelbrinRipFormatTest, RipsTheDiscIntoTaggedFilesOfItsAudio) {
  const FormatCase& c = GetParam();
  const std::string tracks = WriteTracksFile("tracks.txt", "Song/One\tSinger A\n\n晴天\t周杰伦\n");
  const CliRun run = Run(RipArguments(c.name) + " --tracks " + ShellQuote(tracks));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\n3 done, 0 failed, 0 skipped\n")) << run.out;

  // The file names, the titles, and titles and singers in GBK as the ID3v1 tag must hold them.
  const struct {
    std::string name, title, tagTitle, tagSinger;
  } named[] = {
      {"Song／One", "Song/One", "Song/One", "Singer A"},
      {"曲目2", "曲目2", "\xC7\xFA\xC4\xBF" "2", ""},
      {"晴天", "晴天", "\xC7\xE7\xCC\xEC", "\xD6\xDC\xBD\xDC\xC2\xD7"},
  };
  for (int track = 1; track <= 3; ++track) {
    const auto& [name, title, tagTitle, tagSinger] = named[track - 1];
    const std::string path = m_save + "/Album/" + name + c.extension;
    SCOPED_TRACE(path);
    EXPECT_NE(run.out.find(std::to_string(track) + "  done     " + path + "  not checked\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("track " + std::to_string(track) + "/3"), std::string::npos);
    if (c.id3v1WithModernTag) {
      EXPECT_EQ(Id3v1Of(ReadFileBytes(path)), ExpectedId3v1(tagTitle, tagSinger, c.id3v1Genre));
    } else {
      int status = -1;
      const std::string verdict = RunCommand("flac -t -s " + ShellQuote(path) + " 2>&1", &status);
      EXPECT_EQ(status, 0) << verdict;
    }
    // By default a modern tag too, with the album's loudness measured as the
    // disc was read (track 3 alone is too short to measure).
    const TagValues tags = ReadModernTags(path);
    EXPECT_EQ(TagValue(tags, "title"), title);
    if (track == 2) {
      EXPECT_EQ(TagValue(tags, "artist"), "") << "no prompt text for a singer";
    }
    EXPECT_EQ(TagValue(tags, "track"), std::to_string(track) + "/3");
    EXPECT_TRUE(TagValue(tags, "replaygain_album_gain").ends_with(" dB"));
    const Bytes decoded = DecodeToPcm(path, m_scratch / "decoded.raw");
    const Bytes audio = m_disc.TrackAudio(track);
    if (std::isinf(c.minSnrDb)) {
      EXPECT_TRUE(decoded == audio) << decoded.size() << " bytes decoded, " << audio.size() << " ripped";
    } else {
      EXPECT_NEAR(static_cast<double>(decoded.size()), static_cast<double>(audio.size()), 2 * 1152 * 4);
      EXPECT_GE(SnrDb(audio, decoded), c.minSnrDb);
      EXPECT_EQ(StreamBitRate(path), c.bitRate);
    }
  }
}

// --tags id3v1 writes no modern tag, in any format.
TEST_P(VelbrinRipFormatTest, TagsId3v1WritesTheId3v1BlockAlone) {
  const FormatCase& c = GetParam();
  const CliRun run = Run(RipArguments(c.name) + " --tags id3v1");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string path = m_save + "/Album/曲目1" + c.extension;
  EXPECT_EQ(Id3v1Of(ReadFileBytes(path)).size(), 128u);
  EXPECT_EQ(TagValue(ReadModernTags(path), "title"), "");
}

std::string FormatCaseName(const ::testing::TestParamInfo<FormatCase>& format) {
  std::string name = format.param.name;
  std::erase(name, '-');
  return name;
}

// A sheet of two discs, the track numbers restarting in each FILE: each
// track's modern tag gives the disc its file's name says.
TEST_P(VelbrinRipFormatTest, TheDiscOfASetGoesIntoEachTracksTag) {
  const FormatCase& c = GetParam();
  const DiscImage first(m_scratch.Path().string(), "CD1", {{75}});
  const DiscImage second(m_scratch.Path().string(), "CD2", {{75}});
  const std::string sheet = WriteTracksFile("set.cue", "FILE \"CD1.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                                       "FILE \"CD2.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  const CliRun run = Run(RipArguments(c.name, sheet));
  ASSERT_EQ(run.status, 0) << run.err;
  for (int track = 1; track <= 2; ++track) {
    const std::string path = m_save + "/Album/曲目" + std::to_string(track) + c.extension;
    const TagValues tags = ReadModernTags(path);
    EXPECT_EQ(TagValue(tags, "disc"), std::to_string(track)) << path;
    EXPECT_EQ(TagValue(tags, "track"), std::to_string(track) + "/2") << path;
  }
}

// The disc's own codes from its sheet: the catalogue number (a UPC/EAN) as
// the barcode of every track, each track's ISRC in its own tag, none where
// the sheet gives none.
TEST_P(VelbrinRipFormatTest, TheSheetsCatalogueNumberAndIsrcsGoIntoTheTags) {
  const FormatCase& c = GetParam();
  const DiscImage codes(m_scratch.Path().string(), "codes", {{75}, {75}});
  const std::string sheet = WriteTracksFile("coded.cue", "CATALOG 4988006812345\nFILE \"codes.bin\" BINARY\n"
                                                         "  TRACK 01 AUDIO\n    ISRC JPU900800001\n    INDEX 01 00:00:00\n"
                                                         "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n");
  const CliRun run = Run(RipArguments(c.name, sheet));
  ASSERT_EQ(run.status, 0) << run.err;
  const TagValues first = ReadModernTags(m_save + "/Album/曲目1" + c.extension);
  EXPECT_EQ(TagValue(first, "isrc"), "JPU900800001");
  EXPECT_EQ(TagValue(first, "barcode"), "4988006812345");
  const TagValues second = ReadModernTags(m_save + "/Album/曲目2" + c.extension);
  EXPECT_EQ(TagValue(second, "isrc"), "");
  EXPECT_EQ(TagValue(second, "barcode"), "4988006812345");
}

INSTANTIATE_TEST_SUITE_P(Formats, VelbrinRipFormatTest, ::testing::ValuesIn(kFormats), FormatCaseName);

// Each reason a track can fail for from outside shows its own text in the
// summary; the other tracks are written and the exit status says 1.
TEST_F(VelbrinRipTest, EachFailedTrackShowsItsReason) {
  // An album image whose FLAC file ends in the middle of its track 3.
  const DiscImage cut(m_scratch.Path().string(), "cut", {{75}, {75}, {150}});
  const std::string cutFlac = m_scratch / "cut.flac";
  RunCommand("flac -s -0 --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 "
             "--sample-rate=44100 -o " + ShellQuote(cutFlac) + " " + ShellQuote(m_scratch / "cut.bin"));
  std::filesystem::resize_file(cutFlac, std::filesystem::file_size(cutFlac) * 4 / 5);
  const std::string cutCue = m_scratch / "cut-flac.cue";
  std::ofstream(cutCue) << "FILE \"cut.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n  TRACK 03 AUDIO\n    INDEX 01 00:02:00\n";
  // A track whose WAV would pass 4 GiB; a sparse file takes no room.
  const DiscImage huge(m_scratch.Path().string(), "huge", {{75}, {13}});
  std::filesystem::resize_file(m_scratch / "huge.bin", (std::uintmax_t{1} << 32) + 2 * 75 * 2352);
  // The temporary file may not grow past 100 KiB: track 1 has 176 KiB.
  const std::string smallFiles = "ulimit -f 100; trap '' XFSZ;";
  const struct {
    const char* name;
    std::string arguments;
    std::string shellPrefix;
    int failedTrack;
    std::string text;
  } cases[] = {
      {"title that names no file", RipArguments("flac") + " --tracks " + WriteTracksFile("dots.txt", "..\n"), "", 1,
       "file name not allowed"},
      {"title with a control character",
       RipArguments("flac") + " --tracks " + WriteTracksFile("control.txt", "\n\nbell\a\n"), "", 3, "file name not allowed"},
      {"image file cut short", RipArguments("flac", cutCue), "", 3, "unreadable sectors"},
      {"temporary file cannot grow", RipArguments("flac"), smallFiles, 1, "the temporary folder is full: " + m_childTemp},
      {"track too long for a WAV file", RipArguments("flac", huge.CuePath()), "", 2, "track too long"},
      {"title too long for a file name",
       RipArguments("flac") + " --tracks " + WriteTracksFile("long-title.txt", "\n" + std::string(300, 'x') + "\n"), "",
       2, "name too long"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(m_save + "/Album");
    const CliRun run = Run(c.arguments, c.shellPrefix);
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
    const std::string line = (c.failedTrack < 10 ? " " : "") + std::to_string(c.failedTrack) + "  failed   ";
    const std::size_t at = run.out.find(line);
    ASSERT_NE(at, std::string::npos) << c.name << "\n" << run.out;
    const std::string text = run.out.substr(at, run.out.find('\n', at) - at);
    EXPECT_NE(text.find("(" + c.text + ")"), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(run.out.find("  done     "), std::string::npos) << c.name << ": " << run.out;
    EXPECT_TRUE(std::filesystem::is_empty(m_childTemp)) << c.name;
  }
}

// The first Chinese character or full-width sign in text, after the data
// taken out; empty when there is none.
std::string ChineseIn(std::string text, const std::vector<std::string>& data) {
  for (const std::string& item : data) {
    for (std::size_t at = text.find(item); at != std::string::npos; at = text.find(item, at)) text.erase(at, item.size());
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0xE0 || lead >= 0xF0 || i + 2 >= text.size()) continue;
    const unsigned point = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6 |
                           (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
    if ((point >= 0x3000 && point <= 0x303F) || (point >= 0x4E00 && point <= 0x9FFF) || point >= 0xFF00) {
      return text.substr(i, 3);
    }
  }
  return {};
}

// One language a run: help, argument errors, progress, track lines with
// their reasons and verdicts, the summary and the rip log, all from the
// locale; only the data (the tracks' names) stays as it is.
TEST_F(VelbrinRipTest, EveryTextOfARunIsInTheLocalesLanguage) {
  const std::string dots = WriteTracksFile("dots.txt", "..\n");
  const struct {
    const char* locale;
    bool chinese;
    const char* help;
    const char* argumentError;
    const char* progress;
    std::string failedLine;
    std::string doneLine;
    const char* discVerdict;
    const char* summary;
    std::vector<std::string> log;
  } cases[] = {
      {"LANG=en_US.UTF-8", false, "Usage: velbrin-rip -d DEVICE_OR_IMAGE", "velbrin-rip: unknown option '--bogus'\n",
       "track 2/3  100%", " 1  failed   -  (file name not allowed)  not checked\n",
       " 2  done     " + m_save + "/Album/曲目2.flac  not checked\n", "\nCTDB: not checked\n",
       "\n2 done, 1 failed, 0 skipped\n",
       {" rip log\nDate: ", "\nRead mode: burst\n", "  Track     Start       End  Length    Type\n", "  audio\n", "\nTrack 1\n", "  Failed because: file name not allowed\n",
        "  AccurateRip result: not checked\n", "CTDB: not checked (", "\nTracks not proven accurate: 1, 2, 3\n"}},
      {"LC_ALL=C", false, "Usage: velbrin-rip", "velbrin-rip: unknown option '--bogus'\n", "track 2/3  100%",
       " 1  failed   -  (file name not allowed)", " 2  done     ", "\nCTDB: not checked\n", "\n2 done, 1 failed, 0 skipped\n",
       {" rip log\nDate: "}},
      {"LANG=zh_CN.UTF-8", true, "用法：velbrin-rip -d 光驱或映像", "velbrin-rip: 未知的选项“--bogus”\n", "音轨 2/3  100%",
       " 1  失败  -  (文件名不允许)  未校验\n", " 2  完成  " + m_save + "/Album/曲目2.flac  未校验\n",
       "\nCTDB: 未校验\n", "\n完成 2，失败 1，跳过 0\n",
       {" 抓轨日志\n日期: ", "\n读取模式: 突发\n", "  音频\n", "\n曲目 1\n", "  失败原因: 文件名不允许\n", "  AccurateRip 结果: 未校验\n",
        "CTDB: 未校验 (", "\n未能确认准确的曲目: 1, 2, 3\n"}},
      {"LANGUAGE=zh_TW LANG=C", true, "用法：velbrin-rip", "velbrin-rip: 未知的选项“--bogus”\n", "音轨 2/3",
       " 1  失败  -  (文件名不允许)", " 2  完成  ", "\nCTDB: 未校验\n", "\n完成 2，失败 1，跳过 0\n", {" 抓轨日志\n日期: "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    std::filesystem::remove_all(m_save + "/Album");
    const CliRun help = Run("--help", c.locale);
    EXPECT_EQ(help.out.rfind(c.help, 0), 0u) << help.out;
    const CliRun bad = Run("--bogus", c.locale);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind(c.argumentError, 0), 0u) << bad.err;
    const CliRun run = Run(RipArguments("flac") + " --tracks " + ShellQuote(dots), c.locale);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.progress), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(c.failedLine), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.doneLine), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.discVerdict), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with(c.summary)) << run.out;
    const Bytes bytes = ReadFileBytes(m_save + "/Album/Album.log");
    const std::string log(bytes.begin(), bytes.end());
    for (const std::string& line : c.log) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    if (c.chinese) continue;
    // The help names the phone files' folder, the tracks' row names and the slash
    // that stands for "/" in file names: data too.
    const std::vector<std::string> data = {"曲目1", "曲目2", "曲目3", "曲目N", "手机MP3", "／"};
    for (const std::string* text : {&help.out, &bad.err, &run.out, &run.err, &log}) {
      EXPECT_EQ(ChineseIn(*text, data), "") << *text;
    }
  }
}

// A second signal ends the process at once, as that signal does: no
// summary, and still neither the private temporary folder nor a pending file
// left behind. (Two signals of one kind sent together would be one.)
TEST_F(VelbrinRipTest, ASecondStopSignalEndsAtOnceLeavingNothing) {
  const DiscImage disc(m_scratch.Path().string(), "long", {{75 * 480}, {75 * 60}, {75 * 60}, {75}});
  const std::string errFile = m_scratch / "stderr.txt";
  const std::string script = "TMPDIR=" + ShellQuote(m_childTemp) + m_database + " " + VELBRIN_RIP + " " +
                             RipArguments("flac", disc.CuePath()) + " --jobs 2 2>" + ShellQuote(errFile) +
                             " & pid=$!; until grep -q 'track 2/4' " + ShellQuote(errFile) +
                             " 2>/dev/null; do sleep 0.01; done; kill -INT $pid; kill -TERM $pid; wait $pid; "
                             "echo \"exit $?\"";
  const std::string out = RunCommand("sh -c " + ShellQuote(script));
  // Each signal may be taken on a thread of its own, in either order.
  EXPECT_TRUE(out == "exit 130\n" || out == "exit 143\n") << "ended by the second signal, without a summary: " << out;
  EXPECT_TRUE(std::filesystem::is_empty(m_childTemp));
  for (const auto& entry : std::filesystem::directory_iterator(m_save + "/Album")) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

// An Enhanced CD: the audio tracks end before the data track's pregap, the
// data track is skipped, and a disc whose audio is all written exits 0.
TEST_F(VelbrinRipTest, AMixedModeDiscSkipsItsDataTrackAndSucceeds) {
  const DiscImage enhanced(m_scratch.Path().string(), "enhanced", {{75, 20}, {40}, {100, 150, true}});
  const CliRun run = Run(RipArguments("flac", enhanced.CuePath()));
  EXPECT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_NE(run.out.find(" 3  skipped  -\n"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n2 done, 0 failed, 1 skipped\n")) << run.out;
  EXPECT_EQ(run.out.find("  failed  "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("track 3/3  skipped"), std::string::npos) << run.err;
  for (int track = 1; track <= 2; ++track) {
    const std::string path = m_save + "/Album/曲目" + std::to_string(track) + ".flac";
    EXPECT_TRUE(DecodeToPcm(path, m_scratch / "decoded.raw") == enhanced.TrackAudio(track)) << path;
  }
}

// A track the sheet flags FLAGS PRE is reported; with --de-emphasis its
// file holds the de-emphasised audio and the others stay as read.
TEST_F(VelbrinRipTest, APreEmphasisedTrackIsReportedAndDeEmphasisedWhenAsked) {
  Bytes sheet = ReadFileBytes(m_disc.CuePath());
  std::string text(sheet.begin(), sheet.end());
  const std::size_t track2 = text.find("TRACK 02 AUDIO");
  ASSERT_NE(track2, std::string::npos) << text;
  text.insert(text.find('\n', track2) + 1, "    FLAGS DCP PRE\n");
  WriteFileBytes(m_disc.CuePath(), Bytes(text.begin(), text.end()));
  Bytes expected = m_disc.TrackAudio(2);
  DeEmphasisFilter().Process(reinterpret_cast<std::int16_t*>(expected.data()), expected.size() / 4);
  for (const bool deEmphasis : {false, true}) {
    SCOPED_TRACE(deEmphasis ? "de-emphasised" : "as read");
    std::filesystem::remove_all(m_save + "/Album");
    const CliRun run = Run(RipArguments("flac") + (deEmphasis ? " --de-emphasis" : ""));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    const std::string mark = deEmphasis ? "not checked  pre-emphasis (de-emphasised)\n" : "not checked  pre-emphasis\n";
    EXPECT_NE(run.out.find("曲目2.flac  " + mark), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("pre-emphasis"), run.out.rfind("pre-emphasis")) << "only track 2 is flagged";
    const Bytes log = ReadFileBytes(m_save + "/Album/Album.log");
    const std::string logText(log.begin(), log.end());
    EXPECT_NE(logText.find(deEmphasis ? "  Pre-emphasis: yes (de-emphasised)\n" : "  Pre-emphasis: yes\n"), std::string::npos) << logText;
    for (int track = 1; track <= 3; ++track) {
      const std::string path = m_save + "/Album/曲目" + std::to_string(track) + ".flac";
      const Bytes wanted = track == 2 && deEmphasis ? expected : m_disc.TrackAudio(track);
      EXPECT_TRUE(DecodeToPcm(path, m_scratch / "decoded.raw") == wanted) << path;
    }
  }
}

// A stop signal ends the rip between chunks: the tracks written so far stay,
// the rest fail as stopped, nothing partial or temporary is left behind and
// the exit status is 128 plus the signal. Signalled once track 2 is
// written, while two encoders have tracks 1 and 3 and track 4 waits. The
// tracks are longest first in disc order, so that a reading in either
// order (this raw image is read longest first) gets there the same way,
// and track 1 is long enough to outlast the other three.
TEST_F(VelbrinRipTest, StopSignalsEndTheRipCleanly) {
  const DiscImage disc(m_scratch.Path().string(), "long", {{75 * 480}, {75 * 60}, {75 * 60}, {75}});
  const struct {
    const char* name;
    int status;
  } cases[] = {{"INT", 130}, {"TERM", 143}, {"HUP", 129}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(m_save + "/Album");
    const std::string errFile = m_scratch / "stderr.txt";
    // The last case's lines must not be taken for this one's.
    std::filesystem::remove(errFile);
    const std::string script = "TMPDIR=" + ShellQuote(m_childTemp) + m_database + " " + VELBRIN_RIP + " " +
                               RipArguments("flac", disc.CuePath()) + " --jobs 2 2>" + ShellQuote(errFile) +
                               " & pid=$!; until grep -q 'track 2/4' " + ShellQuote(errFile) +
                               " 2>/dev/null; do sleep 0.01; done; kill -" + c.name + " $pid; wait $pid; echo \"exit $?\"";
    const std::string out = RunCommand("sh -c " + ShellQuote(script));
    SCOPED_TRACE(c.name);
    const Bytes err = ReadFileBytes(errFile);
    EXPECT_NE(std::string(err.begin(), err.end()).find(std::string("velbrin-rip: stopped by SIG") + c.name + ": "),
              std::string::npos);
    EXPECT_NE(out.find("exit " + std::to_string(c.status)), std::string::npos) << out;
    EXPECT_NE(out.find(" 2  done     "), std::string::npos) << out;
    EXPECT_NE(out.find(" 4  failed   " + m_save + "/Album/曲目4.flac  (conversion interrupted)"), std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::is_empty(m_childTemp));
    EXPECT_FALSE(std::filesystem::exists(m_save + "/Album/Album.log")) << "a stopped conversion writes no log";
    for (const auto& entry : std::filesystem::directory_iterator(m_save + "/Album")) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "曲目1.flac" || name == "曲目2.flac" ||
                  name == "曲目3.flac")
          << name;
    }
  }
}

// A stop while the lyrics server keeps a request unanswered ends the wait
// at once instead of after the exchange's time-out.
TEST_F(VelbrinRipTest, AStopEndsTheWaitForASilentLyricsServer) {
  const std::string asked = m_scratch / "asked";
  LoopbackHttpServer silent([&asked](const std::string&) {
    std::ofstream{asked};
    return LoopbackHttpServer::Reply{{}, true};
  });
  const std::string script = "TMPDIR=" + ShellQuote(m_childTemp) + m_database +
                             " VELBRIN_LYRICS_URL=http://127.0.0.1:" + std::to_string(silent.Port()) + " " +
                             VELBRIN_RIP + " " + RipArguments("flac") + " --lyrics 2>/dev/null >/dev/null & pid=$!; " +
                             "n=0; until [ -e " + ShellQuote(asked) + " ] || [ $n -ge 1000 ]; do sleep 0.01; " +
                             "n=$((n+1)); done; kill -INT $pid; wait $pid; echo \"exit $?\"";
  const std::string out = RunCommand("sh -c " + ShellQuote(script));
  EXPECT_TRUE(std::filesystem::exists(asked)) << "the lyrics went to the server VELBRIN_LYRICS_URL names";
  EXPECT_EQ(out, "exit 130\n");
  EXPECT_EQ(silent.HeldToTheEnd(), 0) << "the wait ended before the server gave up";
}

// An album image's cue sheet names the album and the tracks; what the
// command line gives still wins.
TEST_F(VelbrinRipTest, AnAlbumImageNamesItsOwnTracks) {
  const std::string cue = ShellQuote(WriteGbkAlbumImage(m_scratch.Path().string()));
  const CliRun list = Run("--device " + cue + " --list-tracks");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out,
            "encoding\tGB18030\nalbum\t光辉岁月\n1\t00:01\t海阔天空\t黄家驹\n2\t00:01\tAC/DC\tBeyond\n"
            "3\t00:01\t曲目3\tBeyond\n");
  EXPECT_TRUE(std::filesystem::is_empty(m_save));

  const CliRun forced = Run("--device " + cue + " --list-tracks --cue-encoding BIG5");
  EXPECT_NE(forced.out.find("encoding\tBIG5\nalbum\t嫖閩呡堎\n"), std::string::npos) << forced.out;
  const CliRun unknown = Run("--device " + cue + " --list-tracks --cue-encoding NO-SUCH");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown text encoding 'NO-SUCH'"), std::string::npos) << unknown.err;

  const CliRun named = Run("--device " + cue + " --format flac --save " + ShellQuote(m_save));
  ASSERT_EQ(named.status, 0) << named.err;
  for (const char* file : {"海阔天空.flac", "AC／DC.flac", "曲目3.flac"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(m_save + "/光辉岁月/" + file)) << file << "\n" << named.out;
  }
  EXPECT_EQ(TagValue(ReadModernTags(m_save + "/光辉岁月/AC／DC.flac"), "title"), "AC/DC");
  const std::string tracks = WriteTracksFile("tracks.txt", "\tSinger A\n");
  const CliRun typed = Run("--device " + cue + " --format flac --save " + ShellQuote(m_save) + " --album Mine --tracks " +
                           ShellQuote(tracks));
  ASSERT_EQ(typed.status, 0) << typed.err;
  const TagValues tags = ReadModernTags(m_save + "/Mine/海阔天空.flac");
  EXPECT_EQ(TagValue(tags, "title"), "海阔天空");
  EXPECT_EQ(TagValue(tags, "artist"), "Singer A");
}

}  // namespace

namespace {

// The cover found beside the image, else the one --cover names, is saved in
// the album folder under the name its bytes call for; a --cover file that is
// no picture refuses the rip.
TEST_F(VelbrinRipTest, SavesTheAlbumsCoverInTheAlbumFolder) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'p', 'n', 'g'};
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'j', 'p', 'g'};
  WriteFileBytes(m_scratch / "Folder.PNG", png);
  WriteFileBytes(m_scratch / "front.jpg", jpeg);
  const std::string album = m_save + "/Album/";

  const CliRun found = Run(RipArguments("flac"));
  ASSERT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(ReadFileBytes(album + "cover.png"), png);
  EXPECT_FALSE(std::filesystem::exists(album + "cover.jpg"));

  WriteFileBytes(m_scratch / "chosen.png", jpeg);
  const CliRun chosen = Run(RipArguments("flac") + " --cover " + ShellQuote(m_scratch / "chosen.png"));
  ASSERT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_EQ(ReadFileBytes(album + "cover.jpg"), jpeg);

  std::filesystem::remove_all(album);
  WriteFileBytes(m_scratch / "notes.jpg", Bytes{'n', 'o', 't', 'e', 's'});
  const CliRun refused = Run(RipArguments("flac") + " --cover " + ShellQuote(m_scratch / "notes.jpg"));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("not a JPEG or PNG picture"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(album));
}


// The database's record of the fixture disc: one chunk with the v1
// checksum of each track's own audio.
std::string RecordOf(const DiscImage& disc, const AccurateRipDiscId& id) {
  std::string bytes(1, static_cast<char>(disc.TrackCount()));
  const auto put32 = [&bytes](std::uint32_t value) {
    std::uint8_t le[4];
    PutLe32(le, value);
    bytes.append(reinterpret_cast<const char*>(le), 4);
  };
  put32(id.id1);
  put32(id.id2);
  put32(id.cddbId);
  for (int track = 1; track <= disc.TrackCount(); ++track) {
    AccurateRipChecksum checksum(track == 1, track == disc.TrackCount());
    const Bytes audio = disc.TrackAudio(track);
    checksum.Add(audio.data(), audio.size());
    bytes += static_cast<char>(7);
    put32(checksum.V1());
    put32(0);
  }
  return bytes;
}

}  // namespace

// Images made by drives that read late and early, by less than a sector
// and by more, against the record of the disc's own audio.
TEST_F(VelbrinRipTest, FindOffsetFindsTheOffsetAShiftedImageWasReadAt) {
  // The fixture disc's tracks start at sectors 0, 85 and 125; its lead-out at 138.
  const AccurateRipDiscId id = *AccurateRipDiscId::Of(DiscToc{{{0, true}, {85, true}, {125, true}}, 138});
  const std::string record = RecordOf(m_disc, id);
  std::vector<std::string> paths;
  LoopbackHttpServer server([&](const std::string& request) {
    paths.push_back(request.substr(0, request.find('\r')));
    return LoopbackHttpServer::Reply{{HttpReply("200 OK", {"Content-Length: " + std::to_string(record.size())}, record)}};
  });
  m_database = " VELBRIN_ACCURATERIP_URL=http://127.0.0.1:" + std::to_string(server.Port());
  const std::string environment = "VELBRIN_CONFIG_DIR=" + ShellQuote(m_scratch / "config");
  for (const int offset : {6, -6, 1000, -667}) {
    const DiscImage shifted(m_scratch.Path().string(), "shifted" + std::to_string(offset), {{75}, {40, 10}, {13}}, offset);
    const CliRun run = Run("--device " + ShellQuote(shifted.CuePath()) + " --find-offset", environment);
    EXPECT_EQ(run.status, 0) << offset << "\n" << run.err;
    EXPECT_EQ(run.out, "offset\t" + std::to_string(offset) + "\n") << run.err;
  }
  ASSERT_FALSE(paths.empty());
  EXPECT_EQ(paths.back().rfind("GET /accuraterip/" + id.RecordPath() + " HTTP/", 0), 0u) << paths.back();
}
