/*
 * Drives one shared HttpClient against servers on loopback and checks both sides of the exchange.
 * Most tests give a LoopbackHttpServer a function from request text to Reply, build an HttpRequest
 * with RequestFor and AddressOf, call Get, and then compare the failure, status and body. Where
 * the bytes sent matter, they are read back from the server's recorded requests. The certificate
 * test starts a Python process instead, and the proxy test changes the environment of the whole
 * process for the length of one request.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;
using Clock = std::chrono::steady_clock;

// The path must be empty or start with a slash, since it directly follows the port.
std::string AddressOf(const LoopbackHttpServer& server, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(server.Port()) + path;
}

// Takes what stands between the first two spaces of the request line: "GET /hop/3 HTTP/1.1" gives
// "/hop/3".
std::string PathOf(const std::string& request) {
  const std::size_t start = request.find(' ') + 1;
  return request.substr(start, request.find(' ', start) - start);
}

// The five seconds keep a broken exchange from hanging the run; tests about time set their own
// limit.
HttpRequest RequestFor(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  request.timeout = 5s;
  return request;
}

// Built before any test runs and used by all of them, so whatever differs between tests has to
// travel in the HttpRequest.
const HttpClient kClient(VelbrinUserAgent());

TEST(HttpClient, GivesStatusBodyAndHeadersOfAReplyInPieces) {
  LoopbackHttpServer server([](const std::string&) {
    // The blank line that ends the head arrives together with the first part of the body, so head
    // and body cannot be told apart by piece. The header name is in mixed case because the lookup
    // below must ignore case.
    return Reply{{"HTTP/1.1 200 OK\r\ncontent-TYPE: application/json\r\nContent-Length: 11\r\n",
                  "\r\n{\"a\":", "\"bcd\"}"}};
  });
  const HttpResponse reply = kClient.Get(RequestFor(AddressOf(server, "/x")));
  ASSERT_TRUE(reply.Arrived()) << reply.reason;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "{\"a\":\"bcd\"}");
  EXPECT_EQ(reply.HeaderValue("Content-Type"), "application/json");
  EXPECT_EQ(reply.HeaderValue("Retry-After"), std::nullopt);
  const std::string request = server.Requests().at(0);
  EXPECT_NE(request.find("\r\nUser-Agent: Velbrin/" + std::string("1.0.0 ( https://velbrin.example/ )\r\n")),
            std::string::npos)
      << request;
}

TEST(HttpClient, FollowsRedirectsUpToItsBound) {
  // /hop/N redirects to /hop/N-1; /hop/0 is the document.
  LoopbackHttpServer server([](const std::string& request) {
    const std::string path = PathOf(request);
    // Skips the five characters of "/hop/", so "/hop/3" gives 3.
    const int hop = std::stoi(path.substr(5));
    if (hop == 0) return Reply{{HttpReply("200 OK", {"Content-Length: 4"}, "here")}};
    return Reply{{HttpReply("302 Found", {"Location: /hop/" + std::to_string(hop - 1), "Content-Length: 5"}, "moved")}};
  });
  struct Case {
    const char* name;
    int hops;
    // The bound counts redirects followed, not requests sent: three hops under a bound of 3 make
    // four requests and still succeed. With 0 the 302 itself is the reply, not a failure.
    long maxRedirects;
    HttpFailure failure;
    int status;
    std::string body;
  } cases[] = {
      {"no redirect", 0, 3, HttpFailure::None, 200, "here"},
      {"three redirects, three allowed", 3, 3, HttpFailure::None, 200, "here"},
      {"four redirects, three allowed", 4, 3, HttpFailure::TooManyRedirects, 0, ""},
      {"redirects not followed: the redirect is the reply", 1, 0, HttpFailure::None, 302, "moved"},
  };
  for (const Case& c : cases) {
    HttpRequest request = RequestFor(AddressOf(server, "/hop/" + std::to_string(c.hops)));
    request.maxRedirects = c.maxRedirects;
    const HttpResponse reply = kClient.Get(request);
    EXPECT_EQ(reply.failure, c.failure) << c.name << ": " << reply.reason;
    // With too many redirects there is no reply, so the status and body of that row are not
    // compared.
    if (!reply.Arrived()) continue;
    EXPECT_EQ(reply.status, c.status) << c.name;
    EXPECT_EQ(reply.body, c.body) << c.name;
  }
}

TEST(HttpClient, RefusesOrCutsABodyPastItsCap) {
  const std::string body(100, 'x');
  // Chunk sizes are hexadecimal: 32 is 50 bytes, so two chunks carry the 100 bytes of body. Each
  // fits the cap of 99 or 60 by itself, and only their sum passes it.
  const std::string chunked = "32\r\n" + body.substr(50) + "\r\n32\r\n" + body.substr(50) + "\r\n0\r\n\r\n";
  struct Case {
    const char* name;
    Reply reply;
    std::size_t limit;
    // Decides what passing the cap means: false fails with TooLarge and keeps nothing, true
    // succeeds with the first `limit` bytes. A body of exactly the cap passes either way.
    bool cut;
    HttpFailure failure;
    std::string kept;
  } cases[] = {
      {"a length at the cap", {{HttpReply("200 OK", {"Content-Length: 100"}, body)}}, 100, false, HttpFailure::None,
       body},
      {"a length past the cap", {{HttpReply("200 OK", {"Content-Length: 100"}, body)}}, 99, false,
       HttpFailure::TooLarge, ""},
      {"no length, more bytes than the cap", {{HttpReply("200 OK", {"Connection: close"}, body)}}, 99, false,
       HttpFailure::TooLarge, ""},
      {"chunks adding up past the cap", {{HttpReply("200 OK", {"Transfer-Encoding: chunked"}, chunked)}}, 99, false,
       HttpFailure::TooLarge, ""},
      {"a length past the cap, cut", {{HttpReply("200 OK", {"Content-Length: 100"}, body)}, true}, 40, true,
       HttpFailure::None, body.substr(0, 40)},
      {"no length, the connection kept open, cut", {{HttpReply("200 OK", {}, body)}, true}, 40, true,
       HttpFailure::None, body.substr(0, 40)},
      {"chunks past the cap, cut", {{HttpReply("200 OK", {"Transfer-Encoding: chunked"}, chunked)}}, 60, true,
       HttpFailure::None, body.substr(0, 60)},
      {"a body within the cap, cut", {{HttpReply("200 OK", {"Content-Length: 100"}, body)}}, 200, true,
       HttpFailure::None, body},
  };
  for (const Case& c : cases) {
    // A new server for each row; its handler refers to c, which outlives it within the round.
    LoopbackHttpServer server([&c](const std::string&) { return c.reply; });
    HttpRequest request = RequestFor(AddressOf(server, "/big"));
    request.bodyLimit = c.limit;
    request.cutBodyAtLimit = c.cut;
    const HttpResponse reply = kClient.Get(request);
    EXPECT_EQ(reply.failure, c.failure) << c.name << ": " << reply.reason;
    // Compared for failures too: a refused body must leave nothing behind, not the bytes that came
    // before the cap.
    EXPECT_EQ(reply.body, c.kept) << c.name;
    EXPECT_EQ(server.HeldToTheEnd(), 0) << c.name << ": a cut body does not wait for the rest";
  }
}

// A server built against exact bytes gets them: the caller's header lines
// alone and in their order, and the path as written.
TEST(HttpClient, SendsTheCallersOwnHeaderLinesAndPathAsGiven) {
  LoopbackHttpServer server([](const std::string&) { return Reply{{HttpReply("200 OK", {"Content-Length: 2"}, "ok")}}; });
  // The dot segments and the encoded %41 are there to be altered by a client that tidies
  // addresses.
  HttpRequest request = RequestFor(AddressOf(server, "/a/../b/./c?q=%41"));
  request.pathAsGiven = true;
  // Host is among the lines because nothing is added to them. The three spaces after X-Spacing
  // show that values are not trimmed.
  request.headerLines = {"Accept: */*", "X-Spacing:   kept", "Host: name.example"};
  EXPECT_TRUE(kClient.Get(request).Arrived());
  // The same request goes out again with both settings undone, so the two recorded requests differ
  // by these alone.
  request.pathAsGiven = false;
  request.headerLines.clear();
  EXPECT_TRUE(kClient.Get(request).Arrived());

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Compares the whole request, so an added, missing or reordered line fails.
  EXPECT_EQ(requests[0], "GET /a/../b/./c?q=%41 HTTP/1.1\r\nAccept: */*\r\nX-Spacing:   kept\r\nHost: name.example\r\n\r\n");
  // Other requests keep libcurl's ways: dot segments resolved, its own lines first.
  EXPECT_TRUE(requests[1].starts_with("GET /b/c?q=%41 HTTP/1.1\r\n")) << requests[1];
  // Searching for both lines as one string also requires User-Agent to follow Host directly.
  EXPECT_NE(requests[1].find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\nUser-Agent: Velbrin/"),
            std::string::npos)
      << requests[1];
}

TEST(HttpClient, EndsAtItsDeadlineOrWhenStopped) {
  // A server that takes the request and never answers.
  LoopbackHttpServer server([](const std::string&) { return Reply{{}, true}; });
  HttpRequest request = RequestFor(AddressOf(server, "/silent"));
  // Short, so that the deadline is what ends the call; the 3 s checked below leave room for a slow
  // machine.
  request.timeout = 300ms;
  auto start = Clock::now();
  HttpResponse reply = kClient.Get(request);
  EXPECT_EQ(reply.failure, HttpFailure::TimedOut) << reply.reason;
  EXPECT_LT(Clock::now() - start, 3s);

  std::stop_source stop;
  // Far longer than the test may take, so only the stop at about 200 ms can end this call in time.
  request.timeout = 60s;
  request.stop = stop.get_token();
  std::thread stopper([&stop] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  start = Clock::now();
  reply = kClient.Get(request);
  // Joined before the checks, because destroying a thread that is still joinable ends the process.
  stopper.join();
  EXPECT_EQ(reply.failure, HttpFailure::Stopped) << reply.reason;
  // The stop wakes the wait: well before curl's own once-a-second turn.
  EXPECT_LT(Clock::now() - start, 900ms);
  // Covers both calls: neither the deadline nor the stop may leave the client connected until the
  // server gives up.
  EXPECT_EQ(server.HeldToTheEnd(), 0);
}

TEST(HttpClient, SaysWhyNoReplyCame) {
  struct Case {
    const char* name;
    std::string url;
    HttpFailure failure;
  } cases[] = {
      {"a closed port", "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/", HttpFailure::NoConnection},
      {"another scheme", "ftp://127.0.0.1/file", HttpFailure::BadAddress},
      {"a file address", "file:///etc/passwd", HttpFailure::BadAddress},
      {"not an address", "::", HttpFailure::BadAddress},
  };
  for (const Case& c : cases) {
    const HttpResponse reply = kClient.Get(RequestFor(c.url));
    EXPECT_EQ(reply.failure, c.failure) << c.name << ": " << reply.reason;
    // The text is for people and its wording is free, but it must not be empty.
    EXPECT_FALSE(reply.reason.empty()) << c.name;
  }
}

TEST(HttpClient, GoesThroughTheProxyTheUserSet) {
  // The proxy is asked for the whole address; the host itself is never looked up.
  LoopbackHttpServer proxy([](const std::string&) { return Reply{{HttpReply("200 OK", {"Content-Length: 2"}, "ok")}}; });
  // The client already exists here, so the proxy has to take effect at the request.
  ASSERT_EQ(setenv("http_proxy", AddressOf(proxy, "").c_str(), 1), 0);
  // Either variable could exempt the host and send the request past the proxy.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  // Names under .invalid never resolve, so a reply can only have come through the proxy.
  const HttpResponse reply = kClient.Get(RequestFor("http://musicbrainz.invalid/ws/2/discid/x"));
  // Cleared before the first ASSERT, which would leave the test and let later ones inherit the
  // proxy.
  unsetenv("http_proxy");
  ASSERT_TRUE(reply.Arrived()) << reply.reason;
  EXPECT_EQ(reply.body, "ok");
  ASSERT_EQ(proxy.Requests().size(), 1u);
  EXPECT_TRUE(proxy.Requests()[0].starts_with("GET http://musicbrainz.invalid/ws/2/discid/x HTTP/1.1\r\n"))
      << proxy.Requests()[0];
}

// An HTTPS server on loopback whose certificate no authority signed: Debian's
// Python serves one request with a key openssl makes for the test.
class UntrustedTlsServer {
 public:
  UntrustedTlsServer() {
    // -nodes leaves the key without a passphrase, which the server would otherwise have to ask
    // for.
    RunCommand("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
               ShellQuote(m_folder / "key.pem") + " -out " + ShellQuote(m_folder / "cert.pem") + " 2>/dev/null");
    // Port 0 lets the system choose a free port, which the script prints. The flush is needed
    // because output to a pipe is buffered and the constructor waits for that line. The ten-second
    // time-out ends the process even if no client connects.
    const std::string script =
        "import http.server, ssl, sys\n"
        "server = http.server.HTTPServer(('127.0.0.1', 0), http.server.SimpleHTTPRequestHandler)\n"
        "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
        "context.load_cert_chain(sys.argv[1], sys.argv[2])\n"
        "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
        "print(server.server_address[1], flush=True)\n"
        "server.timeout = 10\n"
        "server.handle_request()\n";
    m_pipe = ::popen(("/usr/bin/python3 -c " + ShellQuote(script) + " " + ShellQuote(m_folder / "cert.pem") + " " +
                      ShellQuote(m_folder / "key.pem") + " 2>/dev/null")
                         .c_str(),
                     "r");
    // Blocks until the port is printed or the process ends. Port 0 marks a server that did not
    // start, for the test to check.
    if (m_pipe == nullptr || std::fscanf(m_pipe, "%hu", &m_port) != 1) m_port = 0;
  }
  ~UntrustedTlsServer() {
    // pclose waits for the process, and m_folder is removed only after this body, so the key and
    // certificate outlast the server.
    if (m_pipe != nullptr) ::pclose(m_pipe);  // the server ends after its one request
  }
  // A copy would close the same pipe a second time.
  UntrustedTlsServer(const UntrustedTlsServer&) = delete;
  UntrustedTlsServer& operator=(const UntrustedTlsServer&) = delete;

  std::uint16_t Port() const { return m_port; }

 private:
  ScratchFolder m_folder;
  FILE* m_pipe = nullptr;
  std::uint16_t m_port = 0;
};

TEST(HttpClient, RefusesAnHttpsPeerItCannotVerify) {
  UntrustedTlsServer server;
  ASSERT_NE(server.Port(), 0) << "openssl and python3 make the server";
  const HttpResponse reply = kClient.Get(RequestFor("https://127.0.0.1:" + std::to_string(server.Port()) + "/"));
  // A failed verification counts as no connection, so the reason is what tells it from a closed
  // port.
  EXPECT_EQ(reply.failure, HttpFailure::NoConnection) << reply.reason;
  EXPECT_NE(reply.reason.find("certificate"), std::string::npos) << reply.reason;
}

}  // namespace
