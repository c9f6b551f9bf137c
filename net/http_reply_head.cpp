/*
 * Cuts the head off a reply, keeps its own copy and reads the status once, while each header
 * question searches the copy again. A header value is a view into that copy, so it must not
 * outlive the object it came from.
 */
#include "net/http_reply_head.h"

#include <charconv>

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kBlanks = " \t";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // A character that is not blank was found above, so the search from the back finds one too.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// "HTTP/" a version, one space, three digits, then the end or a space.
int StatusOf(std::string_view statusLine) {
  constexpr std::string_view kProtocol = "HTTP/";
  if (!statusLine.starts_with(kProtocol)) return 0;
  const std::size_t space = statusLine.find(' ');
  if (space == std::string_view::npos) return 0;
  // substr gives fewer than three characters when the line ends early, which the size check below
  // refuses. In "HTTP/1.1 2000" the code is "200" but a "0" follows, so the result is 0.
  const std::string_view code = statusLine.substr(space + 1, 3);
  const std::string_view after = statusLine.substr(space + 1 + code.size());
  if (code.size() != 3 || (!after.empty() && after.front() != ' ')) return 0;
  int status = 0;
  const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), status);
  // from_chars accepts a minus sign for an int, so "-12" parses in full and only the lower bound
  // refuses it.
  return error == std::errc() && end == code.data() + code.size() && status >= 100 ? status : 0;
}

}  // namespace

std::optional<HttpReplyHead> HttpReplyHead::Parse(std::string_view reply) {
  const std::size_t end = reply.find(kHeaderEnd);
  if (end == std::string_view::npos) return std::nullopt;
  // Keeping the empty line makes the copy's size the body's offset: 19 for "HTTP/1.1 200 OK" and
  // its two line ends.
  return HttpReplyHead(reply.substr(0, end + kHeaderEnd.size()));
}

HttpReplyHead::HttpReplyHead(std::string_view headers)
    : m_headers(headers), m_nStatus(StatusOf(headers.substr(0, headers.find(kLineEnd)))) {}

std::optional<std::string_view> HttpReplyHead::HeaderValue(std::string_view name) const {
  const std::string_view headers = m_headers;
  // The first line is the status line, never a header.
  for (std::size_t at = headers.find(kLineEnd); at != std::string_view::npos; at = headers.find(kLineEnd, at)) {
    at += kLineEnd.size();
    // After the last line end at equals the size, which substr allows; the line is then empty and
    // the loop ends.
    const std::string_view line = headers.substr(at, headers.find(kLineEnd, at) - at);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && EqualNoCase(line.substr(0, colon), name)) {
      return Trimmed(line.substr(colon + 1));
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> HttpReplyHead::ContentLength() const {
  const std::optional<std::string_view> value = HeaderValue("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), length);
  // Refuses "12, 12", a sign and a number too large for size_t alike.
  if (error != std::errc() || end != value->data() + value->size()) return std::nullopt;
  return length;
}
