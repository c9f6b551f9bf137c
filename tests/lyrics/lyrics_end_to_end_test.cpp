/*
 * Runs a conversion with lyrics switched on, then the lyrics downloads against a loopback server,
 * and checks the .lrc files left in the album's folder. The server answers a search with an
 * address that carries the searched name, and a fetch of that address with a lyric line holding
 * the same name, so each file's text shows which track it was fetched for. The records go from
 * StartConversion's result into StartLyricsDownloads, and both the batch and the rip are waited
 * for before anything is checked.
 */
#include <gtest/gtest.h>

#include "tests/fixtures/current_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "lyrics/lyrics_thread.h"
#include "tests/fixtures/conversion_fixture.h"
#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/progress_log.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

using Reply = LoopbackHttpServer::Reply;

// `from` must occur in the text. The search for `to` begins after it, so an earlier `to` is passed
// over; with none left the rest of the text is returned. "GET /lrc/3.lrc HTTP/1.1" between "GET
// /lrc/" and ".lrc" gives "3".
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from) + from.size();
  return text.substr(start, text.find(to, start) - start);
}

// Finds each track's lyrics by the name it was searched for, and serves
// them with that name inside.
LoopbackHttpServer::Reply ServeByName(const std::string& request) {
  // Whatever is not a search is taken as the fetch of an address that a search gave out.
  if (request.starts_with("GET /lrc/search.php")) {
    const std::string name = Between(request, "name=", "&songer=");
    return Reply{{HttpReply("200 OK", {"Content-Type: text/html"}, "http://127.0.0.1/lrc/" + name + ".lrc")}};
  }
  const std::string lyrics = "[00:00.00]" + Between(request, "GET /lrc/", ".lrc") + "\r\n";
  return Reply{{HttpReply("200 OK", {"Content-Type: text/plain", "Content-Length: " + std::to_string(lyrics.size())},
                          lyrics)}};
}

using LyricsEndToEnd = ConversionFixture;

TEST_F(LyricsEndToEnd, AConversionWithLyricsLeavesOneLrcFilePerTrack) {
  ScratchFolder save;
  const int tracks = OpenDiscImage({{20}, {15, 3}, {10}}).TrackCount();

  ConversionInput input;
  input.formats = {OutputFormat::Mp3};
  input.savePath = save.Path().string();
  input.albumName = "专辑";
  input.lyricsChecked = true;
  input.trackCount = tracks;
  input.tracks = {{"月亮", "歌手"}, {"Two words", "B"}, {"3", "C"}};
  StartResult result = StartConversion(input, PreparedBy(OutputFormats(), [](OutputFormat, const CTrackJob&, EncodingRun&) { return FormatSetup{}; }));
  ASSERT_TRUE(result.started);
  ASSERT_TRUE(result.lyrics);

  LoopbackHttpServer server(ServeByName);
  // Taken before the records are moved on, and weak so that the test itself does not keep them
  // alive.
  const std::weak_ptr records = result.lyrics;
  LyricsServer lyricsServer;
  lyricsServer.host = "127.0.0.1";
  lyricsServer.port = server.Port();
  const std::shared_ptr<LyricsBatch> batch = StartLyricsDownloads(std::move(result.lyrics), lyricsServer);
  batch->Wait();
  WaitForRip();

  EXPECT_TRUE(records.expired()) << "the last thread released the records";
  EXPECT_EQ(ProgressLog::ValuesOf(PROGRESS_ALL_DONE).size(), 1u);
  const std::string album = input.savePath + "/专辑/";
  // The server echoes each name as it stood in the request, still percent-encoded: 月亮 as its four
  // GBK bytes, and a space as %20, not as a plus sign.
  const std::pair<const char*, const char*> expected[] = {
      {"月亮.lrc", "[00:00.00]%D4%C2%C1%C1\r\n"},
      {"Two words.lrc", "[00:00.00]Two%20words\r\n"},
      {"3.lrc", "[00:00.00]3\r\n"},
  };
  for (const auto& [file, lyrics] : expected) {
    const Bytes bytes = ReadFileBytes(album + file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), lyrics) << file;
  }
  // One search and one fetch for each of the three tracks.
  EXPECT_EQ(server.Requests().size(), 6u);
}

}  // namespace
