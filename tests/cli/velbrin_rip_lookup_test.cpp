// velbrin-rip looking its disc up on loopback servers that serve recorded
// MusicBrainz and GnuDB replies: the releases it lists, the one it uses,
// the tags and cover that release gives the files (read back by mutagen),
// the script conversion of the text, and a lookup that fails.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/modern_tag_reader.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"
#include "tests/metadata/service_replies.h"

namespace {

using Json = nlohmann::json;
using Reply = LoopbackHttpServer::Reply;

constexpr const char* kZuReleaseFile = "musicbrainz/recorded/avcpp-release-4152809d-5074-49b2-94f3-5722c5815adf.json";
constexpr const char* kZuReleaseId = "4152809d-5074-49b2-94f3-5722c5815adf";
// What the recorded release lacks, added as a reply with these includes carries it.
constexpr const char* kZuGroupId = "0c8b7a1e-52d4-3a4e-9c3b-0f1e2d3c4b5a";
constexpr const char* kZuBarcode = "4560172720054";
constexpr const char* kZuIsrc = "JPZ190600001";

const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 'z', 'u'};

// The recorded Zu release as a disc-id reply (inc=recordings+artist-credits+
// labels+release-groups+isrcs) carries it, with a second candidate from the
// recorded fuzzy match.
std::string TwoReleasesReply() {
  Json zu = Json::parse(RecordedReply(kZuReleaseFile));
  zu["release-group"] = {{"id", kZuGroupId}};
  zu["barcode"] = kZuBarcode;
  zu["media"][0]["tracks"][0]["recording"]["isrcs"] = {kZuIsrc};
  const Json fuzzy = Json::parse(RecordedReply("musicbrainz/server-tests/discid-toc-aa11.sPglQ1x0cybDcDi0OsZw9Q-.json"));
  return Json{{"release-count", 2}, {"releases", {zu, fuzzy["releases"][0]}}}.dump();
}

std::string Created(const std::string& folder) {
  std::filesystem::create_directory(folder);
  return folder;
}

class VelbrinRipLookupTest : public ::testing::Test {
 protected:
  struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
  };

  // Every service at a loopback address: MusicBrainz and the archive at
  // the test's servers, GnuDB at its own, the rest closed.
  CliRun Run(const std::string& arguments) {
    const std::string errFile = m_scratch / "stderr.txt";
    std::filesystem::remove(errFile);
    const std::string closed = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    CliRun run;
    run.out = RunCommand("TMPDIR=" + ShellQuote(m_temp) + " VELBRIN_CACHE_DIR=" + ShellQuote(m_scratch / "cache") +
                             " VELBRIN_CONFIG_DIR=" + ShellQuote(m_scratch / "config") +
                             " VELBRIN_MUSICBRAINZ_URL=" + BaseUrlOf(m_musicBrainz) +
                             " VELBRIN_GNUDB_URL=" + BaseUrlOf(m_gnudb) + "/~cddb/cddb.cgi" +
                             " VELBRIN_COVERART_URL=" + BaseUrlOf(m_coverArt) + " VELBRIN_ACCURATERIP_URL=" + closed +
                             " VELBRIN_LYRICS_URL=" + closed + " " + VELBRIN_RIP + " " + arguments + " 2>" +
                             ShellQuote(errFile),
                         &run.status);
    const Bytes err = ReadFileBytes(errFile);
    run.err.assign(err.begin(), err.end());
    return run;
  }

  std::string Device() const { return "--device " + ShellQuote(m_disc.CuePath()); }
  std::string ConvertArguments(const std::string& format) const {
    return Device() + " --format " + format + " --save " + ShellQuote(m_save) + " --album Album";
  }
  std::string WriteSheet(const std::string& text) const {
    const std::string path = m_scratch / "named.cue";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  ScratchFolder m_scratch;
  std::string m_temp = Created(m_scratch / "temp");
  std::string m_save = Created(m_scratch / "save");
  // Nine tracks, as the Zu release's medium has: its sheet names none.
  DiscImage m_disc{m_scratch.Path().string(), "disc", std::vector<DiscImage::Track>(9, {75})};
  Reply m_musicBrainzReply = ServedJson("200 OK", TwoReleasesReply());
  LoopbackHttpServer m_musicBrainz{[this](const std::string&) { return m_musicBrainzReply; }};
  LoopbackHttpServer m_gnudb{[](const std::string& request) {
    const std::string file = TargetOf(request).find("cddb+read") != std::string::npos
                                 ? "cddb/avcpp-read-blues-6b0af009.txt"
                                 : "cddb/avcpp-query-6b0af009.txt";
    return ServedAs("200 OK", "text/plain; charset=utf-8", RecordedReply(file));
  }};
  Reply m_coverArtReply = ServedAs("200 OK", "image/jpeg", std::string(kJpeg.begin(), kJpeg.end()));
  LoopbackHttpServer m_coverArt{[this](const std::string&) { return m_coverArtReply; }};
};

// Each candidate on a line of its own, numbered as --release takes it; none
// found is exit status 2, and GnuDB is asked only with an e-mail address,
// which is then kept for later runs.
TEST_F(VelbrinRipLookupTest, ListReleasesNumbersTheCandidates) {
  const CliRun listed = Run(Device() + " --list-releases");
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(listed.out.starts_with("1\t雷乃発声 Rai Sunawachi Koe Wo Hassu / Vernal Equinox / Zu · 2006-02-21 · JP · "
                                     "Macaroni Records MCRN-005"))
      << listed.out;
  EXPECT_NE(listed.out.find("\tMusicBrainz 4152809d-5074-49b2-94f3-5722c5815adf\n2\t"), std::string::npos) << listed.out;
  EXPECT_NE(listed.err.find("MusicBrainz: 2 releases found"), std::string::npos) << listed.err;
  const std::string request = m_musicBrainz.Requests().at(0);
  EXPECT_TRUE(TargetOf(request).starts_with("/ws/2/discid/")) << request;
  EXPECT_NE(TargetOf(request).find("&toc=1+9+"), std::string::npos) << request;

  m_musicBrainzReply = ServedJson("404 Not Found", RecordedReply("musicbrainz/server-tests/error-not-found.json"));
  std::filesystem::remove_all(m_scratch / "cache");
  const CliRun none = Run(Device() + " --list-releases");
  EXPECT_EQ(none.status, 2) << none.out;
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("GnuDB not asked: no e-mail address is set for it"), std::string::npos) << none.err;
  EXPECT_TRUE(m_gnudb.Requests().empty());

  const CliRun fromGnuDb = Run(Device() + " --list-releases --gnudb-email ripper@example.org");
  ASSERT_EQ(fromGnuDb.status, 0) << fromGnuDb.err;
  EXPECT_TRUE(fromGnuDb.out.starts_with("1\tRai Sunawachi Koe Wo Hassu / Zu · 2006")) << fromGnuDb.out;
  EXPECT_NE(TargetOf(m_gnudb.Requests().at(0)).find("&hello=ripper+example.org+velbrin+"), std::string::npos);
  const std::size_t asked = m_gnudb.Requests().size();
  std::filesystem::remove_all(m_scratch / "cache");
  EXPECT_EQ(Run(Device() + " --list-releases").status, 0) << "the address is kept";
  EXPECT_GT(m_gnudb.Requests().size(), asked);
}

// With several releases found and none chosen, nothing of them is used;
// --release N puts the chosen one's text, codes and ids into each format's
// tag under its usual names, its front cover becomes the album's, and the
// rip log names it.
TEST_F(VelbrinRipLookupTest, TheChosenReleaseTagsTheFiles) {
  const CliRun unchosen = Run(ConvertArguments("flac"));
  ASSERT_EQ(unchosen.status, 0) << unchosen.err;
  EXPECT_NE(unchosen.err.find("--list-releases"), std::string::npos) << unchosen.err;
  EXPECT_TRUE(std::filesystem::exists(m_save + "/Album/曲目1.flac"));
  std::filesystem::remove_all(m_save + "/Album");

  // Track 1's fields: the reader's name of each in an MP3, and in FLAC and APE.
  const struct {
    const char* mp3;
    const char* vorbisAndApe;
    std::string value;
  } fields[] = {
      {"title", "title", "Detonatore"},
      {"artist", "artist", "Zu"},
      {"disc", "disc", "1/1"},
      {"label", "label", "Macaroni Records"},
      {"catalognumber", "catalognumber", "MCRN-005"},
      {"barcode", "barcode", kZuBarcode},
      {"isrc", "isrc", kZuIsrc},
      {"musicbrainz album id", "musicbrainz_albumid", kZuReleaseId},
      {"musicbrainz release group id", "musicbrainz_releasegroupid", kZuGroupId},
      {"musicbrainz release track id", "musicbrainz_releasetrackid", "240d83de-4971-4d6d-8d41-b1355f22e88d"},
      // The UFID frame's owner, as mutagen keys it: an identifier in the tag, never asked.
      {"ufid:http://musicbrainz.org", "musicbrainz_trackid", "f4e764a8-8797-490c-acca-0d3b4e2c8371"},
      {"musicbrainz artist id", "musicbrainz_artistid", "46541c29-e1d4-4015-91e8-6ca7b5e6fb9b"},
      {"musicbrainz album artist id", "musicbrainz_albumartistid", "46541c29-e1d4-4015-91e8-6ca7b5e6fb9b"},
  };
  for (const char* format : {"mp3", "flac", "ape"}) {
    SCOPED_TRACE(format);
    const CliRun run = Run(ConvertArguments(format) + " --release 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string album = m_save + "/Album/";
    const TagValues tags = ReadModernTags(album + "Detonatore." + format);
    const bool mp3 = std::string(format) == "mp3";
    for (const auto& field : fields) {
      EXPECT_EQ(TagValue(tags, mp3 ? field.mp3 : field.vorbisAndApe), field.value) << field.vorbisAndApe;
    }
    // ID3v2.3 keeps the year of a date alone.
    EXPECT_EQ(TagValue(tags, "date"), mp3 ? "2006" : "2006-02-21");
    EXPECT_EQ(TagValue(ReadModernTags(album + "Árbol de la esperanza mantente firme." + format), "isrc"), "");
    EXPECT_TRUE(TagValue(tags, "cover").ends_with(Hex(std::string(kJpeg.begin(), kJpeg.end()))));
    EXPECT_EQ(ReadFileBytes(album + "cover.jpg"), kJpeg);
    const Bytes log = ReadFileBytes(album + "Album.log");
    EXPECT_NE(std::string(log.begin(), log.end()).find(std::string("Metadata: MusicBrainz ") + kZuReleaseId),
              std::string::npos);
    std::filesystem::remove_all(album);
  }
}

// A cover that cannot be downloaded costs nothing but a notice, and one
// beside the image is never replaced.
TEST_F(VelbrinRipLookupTest, TheReleaseCoverNeverReplacesOneAndMayFail) {
  WriteFileBytes(m_scratch / "cover.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  const CliRun beside = Run(ConvertArguments("flac") + " --release 1");
  ASSERT_EQ(beside.status, 0) << beside.err;
  EXPECT_TRUE(std::filesystem::exists(m_save + "/Album/cover.png"));
  EXPECT_FALSE(std::filesystem::exists(m_save + "/Album/cover.jpg"));
  EXPECT_TRUE(m_coverArt.Requests().empty());

  std::filesystem::remove(m_scratch / "cover.png");
  std::filesystem::remove_all(m_save + "/Album");
  m_coverArtReply = ServedAs("500 Internal Server Error", "text/plain", "");
  const CliRun failed = Run(ConvertArguments("flac") + " --release 1");
  ASSERT_EQ(failed.status, 0) << failed.err;
  EXPECT_NE(failed.err.find("could not download the cover"), std::string::npos) << failed.err;
  EXPECT_EQ(m_coverArt.Requests().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(m_save + "/Album/Detonatore.flac"));
  EXPECT_FALSE(std::filesystem::exists(m_save + "/Album/cover.jpg"));
}

// The script conversion applies to the album, the titles and the singers of
// the sheet's text alike.
TEST_F(VelbrinRipLookupTest, ConvertTextConvertsTheSheetsText) {
  const struct {
    const char* conversion;
    const char* album;
    const char* title;
    const char* singer;
    const char* listed;
  } cases[] = {
      {"t2s", "十一月的蕭邦", "髮如雪", "周杰倫", "album\t十一月的萧邦\n1\t00:09\t发如雪\t周杰伦\n"},
      {"s2t", "一路向北", "后来", "周华健", "album\t一路向北\n1\t00:09\t後來\t周華健\n"},
      {"s2tw", "软件", "里面", "周华健", "album\t軟件\n1\t00:09\t裡面\t周華健\n"},
      {"s2hk", "软件", "里面", "周华健", "album\t軟件\n1\t00:09\t裏面\t周華健\n"},
  };
  for (const auto& c : cases) {
    const std::string sheet = WriteSheet(std::string("PERFORMER \"") + c.singer + "\"\nTITLE \"" + c.album +
                                         "\"\nFILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"" + c.title +
                                         "\"\n    INDEX 01 00:00:00\n");
    const CliRun run = Run("--device " + ShellQuote(sheet) + " --list-tracks --convert-text " + c.conversion);
    ASSERT_EQ(run.status, 0) << c.conversion << ": " << run.err;
    EXPECT_NE(run.out.find(c.listed), std::string::npos) << c.conversion << ": " << run.out;
  }
  EXPECT_TRUE(m_musicBrainz.Requests().empty()) << "a sheet that names its tracks is not looked up by default";
  EXPECT_EQ(Run(Device() + " --list-tracks --convert-text t2tw").status, 2);
}

// A MusicBrainz that never answers ends at the deadline, and the conversion
// goes on with the sheet's own text.
TEST_F(VelbrinRipLookupTest, ASilentServiceLeavesTheSheetsText) {
  m_musicBrainzReply = Reply{{}, true};
  const std::string sheet = WriteSheet("TITLE \"Own\"\nFILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"First\"\n"
                                       "    INDEX 01 00:00:00\n");
  const CliRun run = Run("--device " + ShellQuote(sheet) + " --format flac --save " + ShellQuote(m_save) + " --lookup");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("MusicBrainz"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists(m_save + "/Own/First.flac")) << run.out;
}

}  // namespace
