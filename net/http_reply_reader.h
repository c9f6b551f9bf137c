#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Where the bytes of a reply come from: fills the buffer with what has
// arrived and gives the count, 0 once the peer has closed, -1 on an error or
// the time-out. A connection's Receive, or bytes handed in without a socket.
using ReceiveFunction = std::function<long(char* buffer, std::size_t room)>;

// The reply, head and body, as received: up to the end of its Content-Length
// body, the peer closing, limit bytes, or an error, whichever comes first.
std::string ReceiveReply(const ReceiveFunction& receive, std::size_t limit);

// The body of a reply that carries a document: a 2xx status, both a
// Content-Length and a Content-Type header, and at least one byte of body,
// read up to its Content-Length or, when the length is not a number, to the
// peer closing. Nothing for any other reply, for a head that does not arrive
// whole within limit bytes, or a body that is cut short or longer than limit.
std::optional<std::string> ReceiveDocumentBody(const ReceiveFunction& receive, std::size_t limit);

// A reply read to its end: its status and its whole body.
struct WholeReply {
  int status = 0;
  std::string body;
};

// The status and body of any reply, the body read up to its Content-Length
// or, without one, to the peer closing. Nothing when the head does not arrive
// whole within limit bytes, the body passes limit bytes or is cut short (an
// error, the time-out, or the peer closing before its Content-Length), the
// Content-Length is not a number, or the body is sent in chunks, which this
// reading does not decode.
std::optional<WholeReply> ReceiveWholeReply(const ReceiveFunction& receive, std::size_t limit);
