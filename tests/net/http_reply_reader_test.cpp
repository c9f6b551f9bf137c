/*
 * Checks that ReceiveWholeReply gives a reply only when its end is certain. PiecesOf plays the
 * connection: it deals out a fixed reply in pieces and then reports an error or a close. Each row
 * runs once byte by byte and once in large pieces, with the same result expected.
 */
#include "net/http_reply_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands the reply out in pieces of the given size, then -1 (an error or the
// time-out) or 0 (the peer closing).
ReceiveFunction PiecesOf(const std::string& reply, std::size_t piece, long ending) {
  // The function owns its copy of the reply and its offset, so it does not depend on the caller's
  // string. Once the reply is used up, further calls return the ending again.
  return [reply, piece, ending, offset = std::size_t{0}](char* buffer, std::size_t room) mutable -> long {
    if (offset == reply.size()) return ending;
    // A receive may give less than asked for, but never more than the buffer has room for.
    const std::size_t count = std::min({piece, room, reply.size() - offset});
    std::memcpy(buffer, reply.data() + offset, count);
    offset += count;
    return static_cast<long>(count);
  };
}

TEST(ReceiveWholeReply, GivesStatusAndBodyOnlyOfAReplyReadToItsEnd) {
  constexpr std::size_t kLimit = 64;
  // One byte past the limit, the smallest body that must be refused.
  const std::string longBody(kLimit + 1, 'x');
  struct Case {
    const char* name;
    std::string reply;
    long ending;
    // nullopt means no reply at all, even where a status line had arrived. Without a
    // Content-Length only a close (0) completes the body; the same bytes followed by -1 give
    // nothing.
    std::optional<std::string> body;
    int status;
  } cases[] = {
      {"a body of its Content-Length, more bytes ignored", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", -1,
       "abc", 200},
      {"a 404 and its page", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", -1, "gone", 404},
      {"no length: to the peer closing", "HTTP/1.0 200 OK\r\n\r\nabc", 0, "abc", 200},
      {"an empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", -1, "", 200},
      {"no length, ended by the time-out", "HTTP/1.0 200 OK\r\n\r\nabc", -1, std::nullopt, 0},
      {"closed before its Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", 0, std::nullopt, 0},
      {"a length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: 3x\r\n\r\nabc", 0, std::nullopt, 0},
      {"a length past the limit", "HTTP/1.1 200 OK\r\nContent-Length: 65\r\n\r\n" + longBody, 0, std::nullopt, 0},
      {"a body without a length past the limit", "HTTP/1.0 200 OK\r\n\r\n" + longBody, 0, std::nullopt, 0},
      {"a chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 0,
       std::nullopt, 0},
      {"a head that never ends", "HTTP/1.1 200 OK\r\nX: " + longBody, 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    // Single bytes split the status line, the header names and the blank line at every possible
    // place.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{4096}}) {
      const std::optional<WholeReply> reply = ReceiveWholeReply(PiecesOf(c.reply, piece, c.ending), kLimit);
      ASSERT_EQ(reply.has_value(), c.body.has_value()) << c.name << ", pieces of " << piece;
      if (!reply) continue;
      EXPECT_EQ(reply->body, *c.body) << c.name;
      EXPECT_EQ(reply->status, c.status) << c.name;
    }
  }
}

}  // namespace
