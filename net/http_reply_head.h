#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What the head of an HTTP reply says: its status and how its body is
// framed. Header names are compared without regard to case, as HTTP has
// them.
class HttpReplyHead {
 public:
  // Nothing until the empty line that ends the header block has arrived.
  static std::optional<HttpReplyHead> Parse(std::string_view reply);

  // The code of an "HTTP/x.y NNN" status line; 0 when the first line is not one.
  int Status() const { return m_nStatus; }
  bool IsSuccess() const { return m_nStatus >= 200 && m_nStatus <= 299; }
  bool HasHeader(std::string_view name) const { return HeaderValue(name).has_value(); }
  // The first header line of that name; its value without surrounding blanks.
  std::optional<std::string_view> HeaderValue(std::string_view name) const;
  // Nothing when the header is missing or its value is not a plain decimal.
  std::optional<std::size_t> ContentLength() const;
  // Where the body begins in the reply the head was parsed from.
  std::size_t BodyStart() const { return m_headers.size(); }

 private:
  explicit HttpReplyHead(std::string_view headers);

  std::string m_headers;  // the status line and header lines, with the empty line
  int m_nStatus = 0;
};
