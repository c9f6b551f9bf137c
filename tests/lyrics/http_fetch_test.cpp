/*
 * Checks the two ways the downloader reads an HTTP reply, against a loopback server that plays
 * back prepared segments. FetchReply takes the body of a 2xx reply however its end is marked and
 * cuts it at a limit. FetchAfterHeaders is stricter: it wants Content-Length and Content-Type and
 * gives the announced body whole or nothing. Each table row runs against a server of its own, so
 * request and hold counts start from zero.
 */
#include <gtest/gtest.h>

#include <optional>

#include "lyrics/lyrics_downloader.h"
#include "tests/fixtures/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;

// The host is given as an address, so no name lookup takes part, and the last member, the stop
// callback, is left empty. The timeout has to stay below the server's hold of 8 s, or a silent
// server would give up before the client does.
CLyricsDownloader DownloaderFor(const LoopbackHttpServer& server, std::chrono::milliseconds timeout) {
  return CLyricsDownloader(LyricsServer{"127.0.0.1", server.Port(), timeout, {}});
}

// The end of a body may come from its Content-Length, from the last chunk or from the close of the
// connection. Rows that keep the connection open show that the client stops by itself once it has
// the announced length or has reached the limit.
TEST(FetchReply, GivesTheBodyOfASuccessfulReplyCutAtTheLimit) {
  std::string longBody;
  // Counting numbers make a text that does not repeat, so a cut at the wrong place or a lost piece
  // shows up. The loop may overshoot, and the resize brings the text to exactly 5000 bytes, which
  // the rows rely on: they announce Content-Length 5000 and a chunk size of 1388, which is 5000 in
  // hexadecimal.
  for (int i = 0; longBody.size() < 5000; ++i) longBody += std::to_string(i) + ' ';
  longBody.resize(5000);
  const std::string cut = longBody.substr(0, CLyricsDownloader::REPLY_LIMIT);
  struct Case {
    const char* name;
    Reply reply;
    std::optional<std::string> body;
  } cases[] = {
      {"a body in pieces, the connection kept open after it",
       {{HttpReply("200 OK", {"Content-Type: text/html", "Content-Length: 11"}, "hel"), "lo world"}, true},
       "hello world"},
      {"a body to the end of the connection", {{HttpReply("203 Non-Authoritative", {}, "all of it")}}, "all of it"},
      {"a long body with its length, the connection kept open",
       {{HttpReply("200 OK", {"Content-Length: 5000"}, longBody)}, true},
       cut},
      {"a long body without a length, the connection kept open", {{HttpReply("200 OK", {}, longBody)}, true}, cut},
      {"a long body in chunks",
       {{HttpReply("200 OK", {"Transfer-Encoding: chunked"}, "1388\r\n" + longBody + "\r\n0\r\n\r\n")}},
       cut},
      {"a 404 that names a file", {{HttpReply("404 Not Found", {}, "http://127.0.0.1/lrc/a.lrc")}}, std::nullopt},
      {"a 500", {{HttpReply("500 Internal Server Error", {"Content-Length: 5"}, "oops!")}}, std::nullopt},
      {"a 302 is not followed", {{HttpReply("302 Found", {"Location: /elsewhere", "Content-Length: 0"}, "")}},
       std::nullopt},
      {"no HTTP at all", {{longBody}}, std::nullopt},
      {"a silent server", {{}, true}, std::nullopt},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.reply; });
    EXPECT_EQ(DownloaderFor(server, 1s).FetchReply("/x"), c.body) << c.name;
    // A second request would mean that the client retried or followed the redirect.
    EXPECT_EQ(server.Requests().size(), 1u) << c.name;
    EXPECT_EQ(server.HeldToTheEnd(), 0) << c.name << ": the client waited for the server to close";
  }
}

TEST(FetchReply, NoServerGivesNothing) {
  // A loopback port without a listener refuses the connection at once, so the 5 s are not waited
  // out.
  const CLyricsDownloader downloader(LyricsServer{"127.0.0.1", ClosedLoopbackPort(), 5s, {}});
  EXPECT_EQ(downloader.FetchReply("/x"), std::nullopt);
  EXPECT_EQ(downloader.FetchAfterHeaders("/x"), std::nullopt);
}

// Both header names must stand at the start of a header line, in any case of letters and even when
// a segment boundary splits them, as in "Conte" and "nt-Length". Bytes after the announced length
// are dropped: length 2 with "okHTTP/1.1" gives "ok". A body shorter than announced gives nothing
// instead of a partial text.
TEST(FetchAfterHeaders, GivesOnlyTheBodyOfADocument) {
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
      {"a body longer than a search reply is kept whole",
       {{HttpReply("200 OK", {"Content-Length: 5000", "Content-Type: text/plain"}, longBody)}},
       longBody},
      {"a body announced beyond the lyrics limit",
       {{HttpReply("200 OK", {"Content-Length: 1048577", "Content-Type: text/plain"}, longBody)}},
       std::nullopt},
      {"a Content-Length that is no number",
       {{HttpReply("200 OK", {"Content-Length: many", "Content-Type: text/plain"}, "all"), " of it"}},
       std::nullopt},
      {"no Content-Type", {{HttpReply("200 OK", {"Content-Length: 5"}, "hello")}}, std::nullopt},
      {"no Content-Length, the body to the end of the connection",
       {{HttpReply("200 OK", {"Content-Type: text/plain"}, "hello")}},
       std::nullopt},
      {"a 404 that carries both names",
       {{HttpReply("404 Not Found", {"Content-Length: 8", "Content-Type: text/html"}, "not here")}},
       std::nullopt},
      {"a 500 that carries both names",
       {{HttpReply("500 Internal Server Error", {"Content-Length: 5", "Content-Type: text/html"}, "oops!")}},
       std::nullopt},
      {"a 301", {{HttpReply("301 Moved", {"Content-Length: 3", "Content-Type: text/html"}, "see")}}, std::nullopt},
      {"no status line", {{"Content-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello"}}, std::nullopt},
      {"an empty body", {{HttpReply("200 OK", {"Content-Length: 0", "Content-Type: text/plain"}, "")}}, std::nullopt},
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
    EXPECT_EQ(DownloaderFor(server, 1s).FetchAfterHeaders("/x"), c.body) << c.name;
  }
}

}  // namespace
