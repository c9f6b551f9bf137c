#include <gtest/gtest.h>

#include <optional>

#include "lyrics/lyrics_downloader.h"
#include "tests/fixtures/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;

const std::string kRequest = "GET /x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

CLyricsDownloader DownloaderFor(const LoopbackHttpServer& server, std::chrono::milliseconds timeout) {
  return CLyricsDownloader(LyricsServer{"127.0.0.1", server.Port(), timeout, {}});
}

TEST(FetchReply, EndsWithTheBodyWhileTheServerKeepsTheConnectionOpen) {
  const std::string reply = HttpReply("200 OK", {"Content-Type: text/html", "Content-Length: 11"}, "hello world");
  LoopbackHttpServer server([&](const std::string&) { return Reply{{reply.substr(0, 30), reply.substr(30)}, true}; });
  EXPECT_EQ(DownloaderFor(server, 30s).FetchReply(kRequest), reply);
  EXPECT_EQ(server.HeldToTheEnd(), 0) << "the client waited for the server to close";
  EXPECT_EQ(server.Requests(), std::vector<std::string>{kRequest});
}

TEST(FetchReply, CutsALongReplyAtTheLimit) {
  std::string reply;
  for (int i = 0; reply.size() < 5000; ++i) reply += std::to_string(i) + ' ';
  reply.resize(5000);
  LoopbackHttpServer server([&](const std::string&) { return Reply{{reply}}; });
  EXPECT_EQ(DownloaderFor(server, 5s).FetchReply(kRequest), reply.substr(0, 4095));
}

TEST(FetchReply, NoServerGivesNothing) {
  const CLyricsDownloader downloader(LyricsServer{"127.0.0.1", ClosedLoopbackPort(), 5s, {}});
  EXPECT_EQ(downloader.FetchReply(kRequest), std::nullopt);
  EXPECT_EQ(downloader.FetchAfterHeaders(kRequest), std::nullopt);
}

TEST(FetchAfterHeaders, ReadsTheHeadersWholeHoweverTheyAreSplit) {
  const std::string longHeaders(5000, 'h');
  const std::string longBody(5000, 'b');
  struct Case {
    const char* name;
    Reply reply;
    std::optional<std::string> body;
  } cases[] = {
      {"names split across segments",
       {{"HTTP/1.1 200 OK\r\nConte", "nt-Length: 5\r\nContent-Ty", "pe: text/plain\r\n", "\r\nhel", "lo"}},
       "hello"},
      {"Content-Type first, body later, connection kept open",
       {{HttpReply("200 OK", {"Content-Type: text/plain", "Content-Length: 5"}, ""), "hello"}, true},
       "hello"},
      {"header names in any case",
       {{HttpReply("200 OK", {"content-length: 5", "CONTENT-TYPE: text/plain"}, "hello")}},
       "hello"},
      {"an HTTP/1.0 reply", {{"HTTP/1.0 203 Non-Authoritative\r\nContent-Length: 2\r\nContent-Type: x\r\n\r\nok"}}, "ok"},
      {"bytes beyond the Content-Length",
       {{HttpReply("200 OK", {"Content-Length: 2", "Content-Type: text/plain"}, "okHTTP/1.1")}},
       "ok"},
      {"no Content-Length value: to the end of the connection",
       {{HttpReply("200 OK", {"Content-Length: many", "Content-Type: text/plain"}, "all"), " of it"}},
       "all of it"},
      {"a body longer than a search reply is kept whole",
       {{HttpReply("200 OK", {"Content-Length: 5000", "Content-Type: text/plain"}, longBody)}},
       longBody},
      {"a body announced beyond the lyrics limit",
       {{HttpReply("200 OK", {"Content-Length: 1048577", "Content-Type: text/plain"}, longBody)}},
       std::nullopt},
      {"no Content-Type", {{HttpReply("200 OK", {"Content-Length: 5"}, "hello")}}, std::nullopt},
      {"a 404 that carries both names",
       {{HttpReply("404 Not Found", {"Content-Length: 8", "Content-Type: text/html"}, "not here")}},
       std::nullopt},
      {"a 500 that carries both names",
       {{HttpReply("500 Internal Server Error", {"Content-Length: 5", "Content-Type: text/html"}, "oops!")}},
       std::nullopt},
      {"a 301", {{HttpReply("301 Moved", {"Content-Length: 3", "Content-Type: text/html"}, "see")}}, std::nullopt},
      {"no status line", {{"Content-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello"}}, std::nullopt},
      {"an empty body", {{HttpReply("200 OK", {"Content-Length: 0", "Content-Type: text/plain"}, "")}}, std::nullopt},
      {"an empty body to the end of the connection",
       {{HttpReply("200 OK", {"Content-Length: none", "Content-Type: text/plain"}, "")}},
       std::nullopt},
      {"a name only inside another header's value",
       {{HttpReply("200 OK", {"Content-Length: 5", "X-Note: Content-Type: text/plain"}, "hello")}},
       std::nullopt},
      {"a body cut short",
       {{HttpReply("200 OK", {"Content-Length: 10", "Content-Type: text/plain"}, "hello")}},
       std::nullopt},
      {"headers that never end",
       {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\nX: " + longHeaders}, true},
       std::nullopt},
      {"a silent server", {{}, true}, std::nullopt},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.reply; });
    EXPECT_EQ(DownloaderFor(server, 1s).FetchAfterHeaders(kRequest), c.body) << c.name;
  }
}

}  // namespace
