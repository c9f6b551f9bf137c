/*
 * Runs the whole lyrics download against a loopback server: a search request, the link found in
 * its reply, the request for that file and the replacement of the file on disk. The fixture's
 * handler picks the search or the file reply by the request's path, and tests swap these replies
 * between runs. The checks look at three things: the return value, 1 or -1, the requests the
 * server recorded, and what is left in the folder.
 */
#include "lyrics/lyrics_downloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/fixtures/loopback_http_server.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;

// The content shows any change on the way to disk: "%s" and "%n" would be altered if the text were
// used as a printf format, the mixed line ends by a text conversion, and the last bytes, which are
// not UTF-8, by a recoding.
const std::string kLyrics = "[00:01.00]%s %n 100%\r\n[00:02.00]\xD4\xC2\xC1\xC1\n";

// Carries both headers because the lyrics request, unlike the search, yields nothing when one of
// them is absent.
std::string FileReply(const std::string& lyrics) {
  return HttpReply("200 OK", {"Content-Length: " + std::to_string(lyrics.size()), "Content-Type: text/plain"},
                   lyrics);
}

std::string SearchReply(const std::string& body) {
  return HttpReply("200 OK", {"Content-Type: text/html", "Content-Length: " + std::to_string(body.size())}, body);
}

// Without a line end, find gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find("\r\n")); }

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // The order of a directory_iterator is unspecified, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string FileContents(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The server answers a search with the test's search reply and any other
// request with the lyrics.
class LyricsDownloaderTest : public ::testing::Test {
 protected:
  LoopbackHttpServer::Handler Route() {
    // The replies are read through this at each request, not copied when the server starts, so a
    // test can assign new ones between downloads.
    return [this](const std::string& request) {
      if (request.starts_with("GET /lrc/search.php")) return m_searchReply;
      return m_fileReply;
    };
  }

  CLyricsDownloader Downloader(std::chrono::milliseconds timeout = 5s) const {
    return CLyricsDownloader(LyricsServer{"127.0.0.1", m_server.Port(), timeout, {}});
  }

  // The two replies are declared before the server and so outlive it: its threads, which read them
  // through the handler, are joined in its destructor first.
  Reply m_searchReply{{SearchReply("<a href=\"http://127.0.0.1/lrc/a b.lrc\">lyrics</a>")}, true};
  Reply m_fileReply{{FileReply(kLyrics)}, true};
  LoopbackHttpServer m_server{Route()};
  ScratchFolder m_folder;
  std::string m_path = m_folder / "title.lrc";
};

TEST_F(LyricsDownloaderTest, SendsBothRequestsAsGivenAndReplacesTheLyricsFile) {
  WriteFileBytes(m_path, Bytes{'o', 'l', 'd', '\n'});
  EXPECT_EQ(Downloader().SearchAndDownload("Moon", "Singer", m_path), 1);
  EXPECT_EQ(Downloader().SearchAndDownload("Moon", "Singer", m_path), 1);

  EXPECT_EQ(FileContents(m_path), kLyrics) << "a second run does not add a second copy";
  EXPECT_EQ(FilesIn(m_folder.Path()), std::vector<std::string>{"title.lrc"}) << "no part file is left";
  const std::vector<std::string> requests = m_server.Requests();
  // Two runs with a search and a file request each make four. The assertion stops the test here if
  // there are fewer, since the next lines index into the list.
  ASSERT_EQ(requests.size(), 4u);
  // Compared byte for byte, including the uneven spaces and the header names as they are sent. The
  // Host line carries no port although the server listens on one of its own.
  EXPECT_EQ(requests[0],
            "GET /lrc/search.php?name=Moon&songer=Singer HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Language: zh-cn\r\n"
            "Content-Type:   application/x-www-form-urlencoded\r\n"
            "Connect:  Keep-Alive\r\n"
            "Host: 127.0.0.1\r\n"
            "\r\n");
  EXPECT_EQ(requests[1],
            "GET /lrc/a%20b.lrc HTTP/1.1\r\n"
            "Accept: */*\r\n"
            "Language: zh-cn\r\n"
            "Connect: Keep-Alive\r\n"
            "Host: 127.0.0.1\r\n"
            "\r\n");
}

// Letters, digits and "-._~" pass as they are, and other bytes become "%" with two capital hex
// digits. A line break in a title turns into %0D%0A and so cannot begin a new header line.
TEST_F(LyricsDownloaderTest, TitleAndSingerArePercentEncoded) {
  struct Case {
    std::string title;
    std::string singer;
    std::string requestLine;
  } cases[] = {
      {"", "S", "GET /lrc/search.php?name=&songer=S HTTP/1.1"},
      {"a b&c=d#e%f+g", "x/y?z", "GET /lrc/search.php?name=a%20b%26c%3Dd%23e%25f%2Bg&songer=x%2Fy%3Fz HTTP/1.1"},
      {"\xD4\xC2\r\nHost: evil", "\x01\x7F-._~",
       "GET /lrc/search.php?name=%D4%C2%0D%0AHost%3A%20evil&songer=%01%7F-._~ HTTP/1.1"},
  };
  // This reply holds no link, so each download ends after the search and the last recorded request
  // is the search itself.
  m_searchReply = Reply{{SearchReply("no lyrics here")}};
  for (const Case& c : cases) {
    Downloader().SearchAndDownload(c.title, c.singer, m_path);
    const std::string request = m_server.Requests().back();
    EXPECT_EQ(FirstLine(request), c.requestLine);
    // The first blank line has to be the final four bytes, which rules out an earlier end of the
    // headers.
    EXPECT_EQ(request.find("\r\n\r\n"), request.size() - 4) << "one header block, ended once";
  }
}

// The host must match whole, so "127.0.0.1.example" is refused although it begins with the right
// address. The length counts after escaping: a file request has 85 bytes besides its path, so 422
// letters make a path of 427 and a request of 512, one over the limit. The 150 spaces grow to 450
// bytes, which gives 540.
TEST_F(LyricsDownloaderTest, SearchRepliesWithoutAUsablePathWriteNothing) {
  // 4100 bytes push the link entirely past the part of the search reply that is kept.
  const std::string filler(4100, '-');
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"no host", "<a href=\"/lrc/a.lrc\">"},
      {"no .lrc", "<a href=\"http://127.0.0.1/lrc/a.txt\">"},
      {"another port", "http://127.0.0.1:8080/lrc/a.lrc"},
      {"another host", "http://127.0.0.1.example/lrc/a.lrc"},
      {"a control byte", "http://127.0.0.1/lrc/a\tb.lrc"},
      {"a path one byte too long for the request", "http://127.0.0.1/" + std::string(422, 'p') + ".lrc"},
      {"spaces that no longer fit once escaped", "http://127.0.0.1/" + std::string(150, ' ') + ".lrc"},
      {"the path beyond the first 4095 bytes", filler + "http://127.0.0.1/lrc/a.lrc"},
  };
  for (const Case& c : cases) {
    // The server keeps its list across the rows, so each row is judged by the growth since this
    // count.
    const std::size_t asked = m_server.Requests().size();
    m_searchReply = Reply{{SearchReply(c.body)}};
    EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_path), -1) << c.name;
    EXPECT_EQ(m_server.Requests().size(), asked + 1) << c.name << ": only the search was sent";
  }
  EXPECT_FALSE(std::filesystem::exists(m_path));
}

// A search with an error status ends the run after one request even when its body holds a usable
// link. In the other rows the file request is made and fails, and the existing file must come
// through untouched.
TEST_F(LyricsDownloaderTest, OnlyASuccessfulReplyWithABodyIsSaved) {
  const std::string found = "http://127.0.0.1/lrc/a.lrc";
  struct Case {
    const char* name;
    std::string search;
    std::string file;
    std::size_t requests;  // sent for this case
  } cases[] = {
      {"a search that failed names a file",
       HttpReply("500 Internal Server Error", {"Content-Type: text/html"}, found), FileReply(kLyrics), 1},
      {"a search that was not found names a file", HttpReply("404 Not Found", {"Content-Type: text/html"}, found),
       FileReply(kLyrics), 1},
      {"the lyrics file is missing", SearchReply(found),
       HttpReply("404 Not Found", {"Content-Length: 9", "Content-Type: text/html"}, "not found"), 2},
      {"the lyrics server failed", SearchReply(found),
       HttpReply("500 Internal Server Error", {"Content-Length: 5", "Content-Type: text/html"}, "error"), 2},
      {"the lyrics file is empty", SearchReply(found), FileReply(""), 2},
  };
  WriteFileBytes(m_path, Bytes{'o', 'l', 'd'});
  for (const Case& c : cases) {
    const std::size_t asked = m_server.Requests().size();
    m_searchReply = Reply{{c.search}};
    m_fileReply = Reply{{c.file}};
    EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_path), -1) << c.name;
    EXPECT_EQ(m_server.Requests().size(), asked + c.requests) << c.name;
    EXPECT_EQ(FileContents(m_path), "old") << c.name << ": the old lyrics stay";
  }
  // The replies of the last row, the empty lyrics file, are still in place. This run repeats it
  // without an old file, to see that neither the target nor a partial file appears.
  std::filesystem::remove(m_path);
  EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_path), -1);
  EXPECT_TRUE(FilesIn(m_folder.Path()).empty()) << "an empty body creates no file";
}

TEST_F(LyricsDownloaderTest, APlantedLinkIsReplacedNotFollowed) {
  const std::string victim = m_folder / "victim";
  WriteFileBytes(victim, Bytes{'k', 'e', 'e', 'p'});
  // The link target is relative and resolves within the same folder, so writing through the link
  // would overwrite the victim.
  std::filesystem::create_symlink("victim", m_path);
  EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_path), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(m_path));
  EXPECT_EQ(FileContents(m_path), kLyrics);
  EXPECT_EQ(FileContents(victim), "keep");
}

TEST_F(LyricsDownloaderTest, PathsThatFitAreFetched) {
  // The leading slash, 421 letters and ".lrc" make 426 bytes, and the 85 bytes around the path
  // bring the request to 511. One letter more is refused in the test of unusable paths.
  const std::string longest = "/" + std::string(421, 'p') + ".lrc";  // the request takes 511 bytes
  const std::string early = "/lrc/a.lrc";
  struct Case {
    const char* name;
    std::string body;
    std::string path;
  } cases[] = {
      {"the longest path that fits", "http://127.0.0.1" + longest, longest},
      {"early in a 5000-byte reply", "http://127.0.0.1" + early + std::string(5000, ' '), early},
      {"dot segments as written; GBK bytes, a space and a '#' escaped",
       "http://127.0.0.1/lrc/../\xD4\xC2 #1/./a.lrc", "/lrc/../%D4%C2%20%231/./a.lrc"},
  };
  for (const Case& c : cases) {
    m_searchReply = Reply{{SearchReply(c.body)}};
    // Removed before each row so that lyrics saved by the previous one cannot satisfy the content
    // check.
    std::filesystem::remove(m_path);
    EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_path), 1) << c.name;
    EXPECT_EQ(FirstLine(m_server.Requests().back()), "GET " + c.path + " HTTP/1.1") << c.name;
    EXPECT_EQ(FileContents(m_path), kLyrics) << c.name;
  }
}

TEST_F(LyricsDownloaderTest, ASilentServerEndsTheDownloadByTheTimeOut) {
  m_searchReply = Reply{{}, true};
  EXPECT_EQ(Downloader(1s).SearchAndDownload("t", "s", m_path), -1);
  EXPECT_FALSE(std::filesystem::exists(m_path));
}

// A stopped conversion does not wait out a silent server's 30 s.
TEST_F(LyricsDownloaderTest, AStopEndsTheWaitForASilentServer) {
  m_searchReply = Reply{{}, true};
  // Fixed before the download starts, so the callback begins to report a stop 200 ms from here,
  // while the client is waiting for the search reply.
  const auto stopAt = std::chrono::steady_clock::now() + 200ms;
  const auto stopped = [stopAt] { return std::chrono::steady_clock::now() >= stopAt; };
  // The 30 s limit exceeds the server's hold of 8 s. If the stop were ignored, the server would
  // give up first and count the connection as held.
  const CLyricsDownloader downloader(LyricsServer{"127.0.0.1", m_server.Port(), 30s, stopped});
  EXPECT_EQ(downloader.SearchAndDownload("t", "s", m_path), -1);
  EXPECT_EQ(m_server.HeldToTheEnd(), 0) << "the download gave up before the server's hold ended";
  EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(LyricsDownloaderTest, NothingIsAskedWithoutAPathAndAnUnwritablePathFails) {
  // An empty path is refused before anything is sent. In the last call the path is given but its
  // folder does not exist, so the file cannot be created and the result is again -1.
  EXPECT_EQ(Downloader().SearchAndDownload("t", "s", ""), -1);
  EXPECT_TRUE(m_server.Requests().empty());
  EXPECT_EQ(Downloader().SearchAndDownload("t", "s", m_folder / "missing/title.lrc"), -1);
}

}  // namespace
