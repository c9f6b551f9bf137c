// velbrin-rip against a loopback AccurateRip database serving records the
// test builds from checksums worked out from their definition: the verdict
// ending each track's line, the rip log, and --verify's exit status.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "tests/fixtures/accuraterip_fixture.h"
#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "verify/accuraterip_disc_id.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// The disc image, its table of contents, the database record and each case's verdicts are all laid
// out for three tracks, so this count changes only together with them.
constexpr int kTracks = 3;

// Upper case and zero-padded to eight digits, as the output and the log print a checksum: 0x1A2B
// becomes "00001A2B".
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// The record is binary and may hold zero bytes, so its length comes from size() and never from a
// terminator.
Reply Serving(const std::string& record) {
  return Reply{{HttpReply("200 OK", {"Content-Length: " + std::to_string(record.size())}, record)}};
}

const Reply kNotFound{{HttpReply("404 Not Found", {"Content-Length: 0"}, "")}};
// No bytes to send, and the connection held open: the client has to end the wait itself.
const Reply kNeverAnswers{{}, true};

struct CliRun {
  int status = -1;
  std::string out;
};

class VelbrinRipAccurateRipTest : public ::testing::Test {
 protected:
  // Each track's checksums as AccurateRip defines them, and its copy CRC.
  NaiveAccurateRip Truth(int track) const {
    // The first and last tracks need flags because AccurateRip leaves out samples at the outer
    // ends of the disc: nearly five sectors at the start of track 1 and five at the end of the
    // last track.
    return NaiveAccurateRipOf(m_disc.TrackAudio(track), track == 1, track == kTracks);
  }
  std::uint32_t CopyCrc(int track) const {
    const Bytes pcm = m_disc.TrackAudio(track);
    return static_cast<std::uint32_t>(::crc32(0, pcm.data(), static_cast<uInt>(pcm.size())));
  }

  // The record the database would hold: track 1 matches v1 in one chunk
  // and v2 in a better one, track 2 only by v2, track 3 by v1; or track 3
  // as another rip that differs by one sample value had it.
  std::string Record(bool track3DiffersByOneSample) const {
    // Works on a copy, so the image being ripped keeps its audio. Byte 4000 is the low byte of
    // sample 1000's left value, and flipping its lowest bit changes that value by one. Track 3 has
    // 20 sectors, or 11760 samples, and the checksum leaves out the last 2940, so sample 1000 is
    // counted and v1 must change.
    Bytes other = m_disc.TrackAudio(3);
    other[4000] ^= 1;
    const std::uint32_t track3 = track3DiffersByOneSample ? NaiveAccurateRipOf(other, false, true).v1 : Truth(3).v1;
    // Two chunks, each a confidence and a checksum per track. Track 1 matches in both, and 12 by
    // v2 must win over 5 by v1. Track 2's second checksum has a bit flipped, so its confidence 2
    // must not count. Track 3's second is the arbitrary 7, leaving the first chunk to decide
    // between confidence 9 and not accurate.
    return DbarRecord(m_id.id1, m_id.id2, m_id.cddbId,
                      {{{5, Truth(1).v1}, {3, Truth(2).v2}, {9, track3}}, {{12, Truth(1).v2}, {2, Truth(2).v1 ^ 1}, {1, 7}}});
  }

  // The CUETools database's CRC of the disc: its audio less the first 5880
  // samples and the last 5880 + (length modulo 5880).
  std::uint32_t CtdbCrc() const {
    // The tracks are joined before trimming because the range is cut from the whole disc, not from
    // each track.
    Bytes disc;
    for (int track = 1; track <= kTracks; ++track) {
      const Bytes pcm = m_disc.TrackAudio(track);
      disc.insert(disc.end(), pcm.begin(), pcm.end());
    }
    const std::size_t samples = disc.size() / 4;
    const std::size_t first = 5880;
    // With 90 sectors of 588 samples the disc has 52920 samples, an exact multiple of 5880, so the
    // remainder is 0 and the CRC covers samples 5880 up to 47040.
    const std::size_t end = samples - (5880 + samples % 5880);
    return static_cast<std::uint32_t>(::crc32(0, disc.data() + first * 4, static_cast<uInt>((end - first) * 4)));
  }

  // Both databases are the one loopback server, under /db.
  CliRun Run(const std::string& arguments, std::uint16_t port) {
    CliRun run;
    // The trailing space ends the variable's value in the shell command, so whatever is appended
    // next starts a new word.
    const std::string database = "http://127.0.0.1:" + std::to_string(port) + "/db ";
    // Standard error is dropped, so the tests' text checks see standard output alone.
    run.out = RunCommand("TMPDIR=" + ShellQuote(m_temp) + " VELBRIN_ACCURATERIP_URL=" + database +
                             "VELBRIN_CTDB_URL=" + database + VELBRIN_RIP + " " + arguments + " 2>/dev/null",
                         &run.status);
    return run;
  }
  std::string ConvertArguments() const {
    return "--device " + ShellQuote(m_disc.CuePath()) + " --format flac --save " + ShellQuote(m_save) + " --album Album";
  }
  std::string LogPath() const { return m_save + "/Album/Album.log"; }

  // Declared first because the paths and the image below are built from it; members are
  // initialised in order of declaration.
  ScratchFolder m_scratch;
  std::string m_temp = m_scratch / "temp";
  std::string m_save = m_scratch / "save";
  DiscImage m_disc{m_scratch.Path().string(), "disc", {{40}, {30}, {20}}};
  // Track starts are running sums of the image's lengths: 0, 40, 40 + 30 = 70, with the lead-out
  // at 70 + 20 = 90. They must change together with m_disc, or the expected record path no longer
  // fits the disc.
  AccurateRipDiscId m_id = *AccurateRipDiscId::Of(DiscToc{{{0, true}, {40, true}, {70, true}}, 90});

  void SetUp() override {
    std::filesystem::create_directory(m_temp);
    std::filesystem::create_directory(m_save);
  }
};

TEST_F(VelbrinRipAccurateRipTest, EachTracksLineEndsInItsVerdict) {
  const struct Case {
    const char* name;
    std::optional<Reply> reply;  // none: --no-accuraterip
    const char* verdicts[kTracks];
  } cases[] = {
      {"accurate, track 2 by v2 only", Serving(Record(false)),
       {"accurate (confidence 12, v2)", "accurate (confidence 3, v2)", "accurate (confidence 9, v1)"}},
      {"track 3 differs by one sample value", Serving(Record(true)),
       {"accurate (confidence 12, v2)", "accurate (confidence 3, v2)", "not accurate"}},
      {"not in the database", kNotFound, {"not in database", "not in database", "not in database"}},
      {"a server that never answers", kNeverAnswers, {"not checked", "not checked", "not checked"}},
      {"--no-accuraterip", std::nullopt, {"not checked", "not checked", "not checked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's output, so each case converts into a fresh album folder.
    std::filesystem::remove_all(m_save + "/Album");
    // Every request gets the same reply, CTDB's included. Without a reply the server still runs,
    // as CTDB is asked even under --no-accuraterip.
    LoopbackHttpServer server([&](const std::string&) { return c.reply.value_or(Reply{}); });
    const CliRun run = Run(ConvertArguments() + (c.reply ? "" : " --no-accuraterip"), server.Port());
    EXPECT_EQ(run.status, 0) << "a verdict never fails a track";
    for (int track = 1; track <= kTracks; ++track) {
      // The number is padded to two columns, and the closing newline proves that nothing follows
      // the verdict.
      const std::string line = (track < 10 ? " " : "") + std::to_string(track) + "  done     " + m_save +
                               "/Album/曲目" + std::to_string(track) + ".flac  " + c.verdicts[track - 1] + "\n";
      EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    }
    EXPECT_EQ(server.Requests().size(), c.reply ? 2u : 1u) << "AccurateRip when asked, and CTDB";
    EXPECT_EQ(server.HeldToTheEnd(), 0) << "the lookup gives up at its own deadline";
    if (c.reply) {
      EXPECT_NE(server.Requests().at(0).find("/db/accuraterip/" + m_id.RecordPath()), std::string::npos);
    }
  }
}

// The log is checked against the checksums worked out here.
TEST_F(VelbrinRipAccurateRipTest, TheRipLogHoldsEachTracksChecksumsAndVerdict) {
  const struct Case {
    const char* name;
    bool track3Differs;
    const char* track3Verdict;
    const char* summary;
  } cases[] = {
      {"all accurate", false, "AccurateRip result: accurate (confidence 9, v1)", "\nAll tracks accurate\n"},
      {"track 3 not accurate", true, "AccurateRip result: not accurate", "\nTracks not proven accurate: 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_save + "/Album");
    LoopbackHttpServer server([&](const std::string&) { return Serving(Record(c.track3Differs)); });
    // Stops here on failure, since the log read next exists only after a successful run.
    ASSERT_EQ(Run(ConvertArguments(), server.Port()).status, 0);
    const Bytes bytes = ReadFileBytes(LogPath());
    const std::string log(bytes.begin(), bytes.end());
    for (int track = 1; track <= kTracks; ++track) {
      const std::string block = "\nTrack " + std::to_string(track) + "\n  File: " + m_save + "/Album/曲目" +
                                std::to_string(track) + ".flac\n";
      const std::size_t at = log.find(block);
      ASSERT_NE(at, std::string::npos) << log;
      const std::string rest = log.substr(at);
      EXPECT_NE(rest.find("  Copy CRC: " + Hex(CopyCrc(track)) + "\n"), std::string::npos) << rest;
      // The log gives the checksums of the audio as read, so they stay the same when the
      // database's record for track 3 differs.
      EXPECT_NE(rest.find("  AccurateRip v1: " + Hex(Truth(track).v1) + "\n"), std::string::npos) << rest;
      EXPECT_NE(rest.find("  AccurateRip v2: " + Hex(Truth(track).v2) + "\n"), std::string::npos) << rest;
    }
    EXPECT_NE(log.find("AccurateRip result: accurate (confidence 12, v2)"), std::string::npos) << log;
    EXPECT_NE(log.find("AccurateRip result: accurate (confidence 3, v2)"), std::string::npos) << log;
    EXPECT_NE(log.find(c.track3Verdict), std::string::npos) << log;
    EXPECT_NE(log.find(std::string(c.summary) + "\nLog checksum (SHA-256): "), std::string::npos) << log;
    EXPECT_NE(log.find("Image: " + m_disc.CuePath() + "\nRead mode: burst\nRead offset: 0\n"), std::string::npos) << log;
  }
}

TEST_F(VelbrinRipAccurateRipTest, VerifyPrintsTheVerdictsAndExitsByThem) {
  const struct Case {
    const char* name;
    std::optional<Reply> reply;  // none: nothing listens
    // 0 when all tracks are accurate, 1 when one is not accurate or not in the database, 3 when
    // the database could not be asked.
    int status;
    const char* track3Line;
  } cases[] = {
      {"all accurate", Serving(Record(false)), 0, "accurate (confidence 9, v1)\n"},
      {"one not accurate", Serving(Record(true)), 1, "not accurate\n"},
      {"not in the database", kNotFound, 1, "not in database\n"},
      {"the database cannot be reached", std::nullopt, 3, "not checked\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server([&](const std::string&) { return c.reply.value_or(Reply{}); });
    const std::uint16_t port = c.reply ? server.Port() : ClosedLoopbackPort();
    const CliRun run = Run("--verify --device " + ShellQuote(m_disc.CuePath()), port);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(" 3  copy CRC " + Hex(CopyCrc(3)) + "  " + c.track3Line), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::is_empty(m_save)) << "verifying writes nothing";
  }
  // A missing image and a missing --device both give 2, not the 3 of an unreachable database,
  // although nothing listens here either.
  EXPECT_EQ(Run("--verify --device " + ShellQuote(m_scratch / "missing.cue"), ClosedLoopbackPort()).status, 2);
  EXPECT_EQ(Run("--verify", ClosedLoopbackPort()).status, 2);
}

// The disc's CTDB line and log line, from an entry built from the CRC worked
// out here; AccurateRip's record is not there.
TEST_F(VelbrinRipAccurateRipTest, TheDiscGetsItsCtdbVerdict) {
  // Track starts and lead-out in sectors, as in m_id. The same text is expected in the request and
  // put into the entry.
  const std::string toc = "0:40:70:90";
  const auto entry = [&](std::uint32_t crc) {
    char text[200];
    std::snprintf(text, sizeof text, "<ctdb><entry confidence=\"8\" crc32=\"%08x\" toc=\"%s\" /></ctdb>", crc, toc.c_str());
    return Serving(text);
  };
  const struct Case {
    const char* name;
    Reply reply;
    const char* option;
    const char* line;
    const char* logLine;
  } cases[] = {
      {"accurate", entry(CtdbCrc()), "", "CTDB: accurate (confidence 8)\n", "CTDB: accurate (confidence 8)  CRC32 "},
      {"another pressing only", entry(CtdbCrc() ^ 0x100), "", "CTDB: differs\n", "CTDB: differs  CRC32 "},
      {"not asked", entry(CtdbCrc()), " --no-lookups", "CTDB: not checked\n", "CTDB: not checked (not asked)  CRC32 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(m_save + "/Album");
    LoopbackHttpServer server([&](const std::string& request) {
      // Only the exact CTDB query gets the entry; AccurateRip's request falls through to the 404.
      // The space after the table of contents ends the request target, so a longer one would not
      // match.
      return request.find("/db/lookup2.php?version=3&ctdb=1&fuzzy=1&toc=" + toc + " ") != std::string::npos ? c.reply
                                                                                                          : kNotFound;
    });
    const CliRun run = Run(ConvertArguments() + c.option, server.Port());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(c.line), std::string::npos) << run.out;
    const Bytes bytes = ReadFileBytes(LogPath());
    const std::string log(bytes.begin(), bytes.end());
    // The CRC is expected even when no lookup was made, because it is worked out from the audio
    // alone.
    EXPECT_NE(log.find(std::string("\n") + c.logLine + Hex(CtdbCrc()) + "\n"), std::string::npos) << log;
    // An empty option means both databases are asked once each; --no-lookups must send nothing at
    // all.
    EXPECT_EQ(server.Requests().size(), *c.option == '\0' ? 2u : 0u);
  }
}

}  // namespace
