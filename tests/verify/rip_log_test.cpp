/*
 * Checks the text of the rip log, the way it is written to disk, and the peak levels it reports.
 * One set of made-up facts, covering an accurate, a failed, an interrupted and a data track, is
 * formatted and searched for expected passages; variations of it test the summary line and the
 * closing digest. That digest is recomputed with command-line tools from the written file. The
 * peak tests feed samples through the track observer calls in pieces of many sizes.
 */
#include "verify/rip_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "verify/peak_levels.h"

namespace {

using Kind = TrackVerdict::Kind;

// A drive's rip of three audio tracks and a data track: track 1 accurate,
// track 2 read twice with re-reads and a silenced sector and failed, track 3
// not in the record's terms, track 4 data.
RipLogFacts DriveRip() {
  RipLogFacts facts;
  facts.programVersion = "9.8.7";
  facts.date = "2026-12-15";
  facts.device = "/dev/sr0";
  facts.vendor = "HL-DT-ST";
  facts.model = "DVDRAM GH24NSD1";
  facts.readMode = "安全";
  facts.offset = 6;
  facts.toc = {{{0, true}, {100, true}, {250, true}, {11800, false}}, 20000};
  // Derived from the table of contents above, so toc must be filled in first.
  facts.discId = AccurateRipDiscId::Of(facts.toc);
  facts.lookupOutcome = AccurateRipLookup::Outcome::Found;
  facts.lookupFailure = LookupFailure::None;
  facts.gapSource = GapSource::Subchannel;
  RipLogTrack first;
  first.number = 1;
  first.files = {"/music/A/一.flac"};
  first.sectors = 100;
  first.peak = 32768;
  // The copy CRC, v1, v2 and the length in bytes: 100 sectors * 2352 = 235200. The small first
  // value also shows that CRCs are padded to eight digits in the log.
  first.sums = TrackChecksums{0xAB, 0x1234567, 0xFEDCBA98, 235200};
  first.verdict = {Kind::Accurate, 12, 2};
  // Starts as a copy of the first track, so anything not set again below carries over from it.
  RipLogTrack second = first;
  second.number = 2;
  second.files = {"/music/A/二.flac"};
  second.firstSector = 100;
  second.sectors = 150;
  second.peak = 16384;
  second.sums = TrackChecksums{1, 2, 3, 352800};
  second.verdict = {Kind::NotAccurate};
  // Four re-read sectors, one silenced sector and the CRC of the test read, which gives this track
  // the log's one test CRC line.
  second.read = {4, 1, 0xC0FFEE};
  second.failure = "有扇区无法读取";
  second.pregapSectors = 33;
  // Sectors from the track's start, printed as minutes, seconds and frames: 75 gives 00:01.00 and
  // 140 gives 00:01.65.
  second.furtherIndexSectors = {75, 140};
  RipLogTrack third = first;
  third.number = 3;
  third.files = {"/music/A/三.flac"};
  third.firstSector = 250;
  third.peak = std::nullopt;
  // Without checksums the log says the track was not read whole, in place of its CRC lines.
  third.sums = std::nullopt;
  third.verdict = {};
  third.failure = "转换被中断";
  RipLogTrack data;
  data.number = 4;
  data.isAudio = false;
  data.firstSector = 11800;
  data.sectors = 8200;
  facts.tracks = {first, second, third, data};
  return facts;
}

TEST(RipLog, SaysWhatWasReadHowAndWithWhatResult) {
  const std::string log = FormatRipLog(DriveRip());
  // Passages overlap or span several lines so that the order of lines is tested along with their
  // text. Track 2's last sector is 100 + 150 - 1 = 249, and its peak is 16384 / 32768 = 50.0%.
  const char* const expected[] = {
      "Velbrin 9.8.7 抓轨日志\n日期: 2026-12-15\n\n驱动器: HL-DT-ST DVDRAM GH24NSD1 (/dev/sr0)\n读取模式: 安全\n读取偏移: 6\n",
      "     2       100       249  00:02.00  音频\n",
      "     4     11800     19999  01:49.25  数据\n  导出区起始扇区 20000\n",
      "  导出区起始扇区 20000\n间隙来源: 子通道\n",
      "AccurateRip: dBAR-003-",
      "  已找到记录\n",
      "\n曲目 1\n  文件: /music/A/一.flac\n  长度: 00:01.25\n  峰值: 100.0%\n  复制 CRC: 000000AB\n"
      "  AccurateRip v1: 01234567\n  AccurateRip v2: FEDCBA98\n  AccurateRip 结果: 准确 (可信度 12, v2)\n"
      "  重读扇区: 0\n  静音扇区: 0\n\n曲目 2",
      "  长度: 00:02.00\n  间隙 (INDEX 00): 00:00.33\n  INDEX 02: 00:01.00\n  INDEX 03: 00:01.65\n  峰值: 50.0%\n"
      "  复制 CRC: 00000001\n  测试 CRC: 00C0FFEE\n  AccurateRip v1: 00000002\n",
      "  AccurateRip 结果: 不准确\n  重读扇区: 4\n  静音扇区: 1\n  失败原因: 有扇区无法读取\n",
      "\n曲目 3\n  文件: /music/A/三.flac\n  长度: 00:01.25\n  峰值: -\n  校验和: - (未完整读取)\n"
      "  AccurateRip 结果: 未校验\n",
      "\n曲目 4\n  数据曲目，跳过\n",
  };
  for (const char* text : expected) EXPECT_NE(log.find(text), std::string::npos) << text << "\nin\n" << log;
  // The first and last occurrence being the same means there is just one; a passage above already
  // requires that it exists.
  EXPECT_EQ(log.find("测试 CRC"), log.rfind("测试 CRC")) << "only the track read twice has a test CRC";
  EXPECT_NE(log.find("\n未能确认准确的曲目: 2, 3\n\n日志校验 (SHA-256): "), std::string::npos) << log;
}

// The last line's digest is what sha256sum gives for every line above it.
TEST(RipLog, TheLastLineIsTheSha256OfTheTextAboveIt) {
  RipLogFacts facts = DriveRip();
  facts.ctdbVerdict = {CtdbVerdict::Kind::Accurate, 8, 0};
  facts.ctdbCrc = 0x5457b143;
  const std::string log = FormatRipLog(facts);
  EXPECT_NE(log.find("\nCTDB: 准确 (可信度 8)  CRC32 5457B143\n"), std::string::npos) << log;
  const ScratchFolder folder;
  const std::string path = folder / "专辑.log";
  ASSERT_EQ(WriteRipLog(path, log), "");
  // Drops the digest line itself, hashes the remaining bytes of the file and keeps the 64
  // hexadecimal digits.
  const std::string digest = RunCommand("head -n -1 " + ShellQuote(path) + " | sha256sum | cut -c1-64");
  // 64 digits and the newline that cut prints. The newline stays in, so the comparison below also
  // requires the log to end with one.
  ASSERT_EQ(digest.size(), 65u) << digest;
  EXPECT_TRUE(log.ends_with("\n日志校验 (SHA-256): " + digest)) << log;

  std::string edited = log;
  // One digit changes and the length stays the same, so the changed digest is due to content
  // alone.
  edited.replace(edited.find("5457B143"), 8, "5457B144");
  ASSERT_EQ(WriteRipLog(path, edited), "");
  EXPECT_NE(RunCommand("head -n -1 " + ShellQuote(path) + " | sha256sum | cut -c1-64"), digest);
}

TEST(RipLog, TheLastLineSumsUpTheVerdictsAndTheLookup) {
  RipLogFacts facts = DriveRip();
  facts.tracks.resize(2);
  // Both audio tracks are now accurate, which leaves the data track as the one thing that could
  // spoil the summary.
  facts.tracks[1] = facts.tracks[0];
  facts.tracks[1].number = 2;
  facts.tracks.push_back(RipLogTrack{});
  facts.tracks[2].number = 3;
  facts.tracks[2].isAudio = false;
  EXPECT_NE(FormatRipLog(facts).find("\n所有曲目准确\n\n日志校验"), std::string::npos) << "a data track is no audio to prove";

  facts.isImage = true;
  facts.device = "/music/专辑.cue";
  facts.lookupOutcome = AccurateRipLookup::Outcome::NotChecked;
  facts.lookupFailure = LookupFailure::NoConnection;
  // Track 1 keeps its accurate verdict though the lookup is now unchecked: the summary line goes
  // by the tracks' verdicts, so it names just track 2.
  facts.tracks[1].verdict = {};
  const std::string log = FormatRipLog(facts);
  EXPECT_NE(log.find("\n映像: /music/专辑.cue\n"), std::string::npos) << log;
  EXPECT_NE(log.find("  未校验 (无法连接数据库)\nCTDB: 未校验 (未查询)\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n未能确认准确的曲目: 2\n\n日志校验"), std::string::npos) << log;
}

TEST(RipLog, IsWrittenWholeInPlaceOrSaysWhyNot) {
  const ScratchFolder folder;
  const std::string path = folder / "专辑.log";
  // The link points to a file that does not exist. Writing through it would create the target,
  // which is checked for below.
  std::filesystem::create_symlink(folder / "target", path);
  EXPECT_EQ(WriteRipLog(path, "日志\n"), "");
  EXPECT_FALSE(std::filesystem::is_symlink(path)) << "a link planted at the name is replaced, not followed";
  // The two characters take three UTF-8 bytes each, followed by the newline, with no byte order
  // mark in front.
  EXPECT_EQ(ReadFileBytes(path), (Bytes{0xE6, 0x97, 0xA5, 0xE5, 0xBF, 0x97, '\n'}));
  EXPECT_FALSE(std::filesystem::exists(folder / "target"));
  // Success is an empty string, so any text returned here is the reason for the failure.
  EXPECT_NE(WriteRipLog(folder / "missing/a.log", "x"), "");
}

// Samples are 16-bit little-endian, so 0x00 0x80 is -32768 and its magnitude 32768 needs more than
// 16 signed bits. In the last row, pieces of 3 bytes split 0x34 from 0x12, and 0xFF 0xFF is -1,
// not a loud sample.
TEST(PeakLevels, IsTheLargestSampleMagnitudeOfATrackReadWhole) {
  const struct Case {
    const char* name;
    Bytes pcm;
    std::size_t piece;
    std::optional<int> peak;
  } cases[] = {
      {"silence", Bytes(8, 0), 8, 0},
      {"the most negative sample is full scale", {0, 0, 0x00, 0x80, 0xFF, 0x7F, 0, 0}, 8, 32768},
      {"either channel, in odd pieces", {0x10, 0, 0x34, 0x12, 0xFF, 0xFF, 0, 0}, 3, 0x1234},
  };
  for (const Case& c : cases) {
    PeakLevels peaks;
    peaks.OnTrackStart(1);
    for (std::size_t at = 0; at < c.pcm.size(); at += c.piece) {
      peaks.OnAudioChunk(c.pcm.data() + at, std::min(c.piece, c.pcm.size() - at));
    }
    peaks.OnTrackDataEnd();
    EXPECT_EQ(peaks.Of(1), c.peak) << c.name;
  }
  PeakLevels abandoned;
  abandoned.OnTrackStart(2);
  // A full-scale positive sample was read, yet abandoning the track must leave no peak for it.
  abandoned.OnAudioChunk(Bytes{0xFF, 0x7F}.data(), 2);
  abandoned.OnTrackAbandoned();
  EXPECT_EQ(abandoned.Of(2), std::nullopt);
}

// Long runs are scanned many samples a step: the loudest sample must be
// found wherever it lies (the first step, a later one, the samples after the
// last whole step, split between two pieces) and whatever its sign.
TEST(PeakLevels, FindsTheLoudestSampleAnywhereInPiecesOfAnySize) {
  constexpr std::size_t kSamples = 1001;
  const struct Case {
    const char* name;
    std::size_t at;  // which 16-bit sample
    std::int16_t value;
  } cases[] = {
      {"first sample", 0, 30000},         {"inside a step", 37, -29999},   {"last lane of a step", 47, 31000},
      {"after the last step", 999, -32768}, {"the very last", 1000, 32767}, {"one below the quiet", 500, -1201},
  };
  // Sizes in bytes. 1 splits each sample, 3 and 33 split some and shift where long runs begin, and
  // 2002 hands over the whole track at once.
  const std::size_t pieces[] = {1, 3, 33, 2 * kSamples};
  std::mt19937 random(11);
  // The background stays within 1200 either way, so the planted -1201 is the loudest by a margin
  // of one.
  std::uniform_int_distribution<int> quiet(-1200, 1200);
  for (const Case& c : cases) {
    std::vector<std::int16_t> samples(kSamples);
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(quiet(random));
    samples[c.at] = c.value;
    Bytes pcm;
    int expected = 0;
    for (const std::int16_t sample : samples) {
      pcm.push_back(static_cast<std::uint8_t>(sample & 0xFF));
      pcm.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
      // Widened to int before the magnitude is taken, because 32768 does not fit in 16 signed
      // bits.
      expected = std::max(expected, std::abs(static_cast<int>(sample)));
    }
    for (const std::size_t piece : pieces) {
      PeakLevels peaks;
      peaks.OnTrackStart(1);
      for (std::size_t at = 0; at < pcm.size(); at += piece) {
        peaks.OnAudioChunk(pcm.data() + at, std::min(piece, pcm.size() - at));
      }
      peaks.OnTrackDataEnd();
      EXPECT_EQ(peaks.Of(1), expected) << c.name << ", pieces of " << piece;
    }
  }
}

}  // namespace
