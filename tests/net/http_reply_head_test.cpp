/*
 * Feeds header blocks to HttpReplyHead::Parse and checks the status, the length and where the body
 * starts, including heads whose lines are malformed.
 */
#include "net/http_reply_head.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HttpReplyHead, ReadsStatusAndFramingOfTheHeaderBlock) {
  struct Case {
    std::string head;
    // 0 stands for a first line without a three-digit status; the head still parses. A
    // Content-Length that is negative, too large, followed by letters or has a space before its
    // colon counts as none.
    int status;
    std::optional<std::size_t> contentLength;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", 200, 12},
      {"HTTP/1.1 404\r\ncOnTeNt-LeNgTh:\t7 \r\n\r\n", 404, 7},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5abc\r\n\r\n", 200, std::nullopt},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", 200, std::nullopt},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", 200, std::nullopt},
      {"HTTP/1.1 200 OK\r\nContent-Length : 5\r\n\r\n", 200, std::nullopt},
      {"HTTP/1.1 2000 OK\r\n\r\n", 0, std::nullopt},
      {"HTTP/1.1 20x OK\r\n\r\n", 0, std::nullopt},
      {"Content-Length: 5\r\n\r\n", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    // The added text shows that BodyStart stops right after the blank line: 20 for the head with
    // status 2000.
    const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(c.head + "body");
    ASSERT_TRUE(head.has_value()) << c.head;
    EXPECT_EQ(head->Status(), c.status) << c.head;
    EXPECT_EQ(head->ContentLength(), c.contentLength) << c.head;
    EXPECT_EQ(head->BodyStart(), c.head.size()) << c.head;
  }
  EXPECT_FALSE(HttpReplyHead::Parse("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n").has_value()) << "head not ended";
}

}  // namespace
