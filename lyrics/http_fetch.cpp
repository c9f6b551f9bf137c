#include <algorithm>
#include <charconv>
#include <functional>

#include "lyrics/lyrics_downloader.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";

enum class Ending { Enough, Closed, Failed };

// Where the body begins, once the whole header block has arrived.
std::optional<std::size_t> BodyStart(std::string_view reply) {
  const std::size_t end = reply.find(kHeaderEnd);
  if (end == std::string_view::npos) return std::nullopt;
  return end + kHeaderEnd.size();
}

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerPrefix[i]) return false;
  }
  return true;
}

// The body length a header block announces. Header names are compared
// without case here, as HTTP has them, since this only frames the reply.
std::optional<std::size_t> ContentLength(std::string_view headers) {
  constexpr std::string_view name = "content-length:";
  for (std::size_t at = headers.find(kLineEnd); at != std::string_view::npos; at = headers.find(kLineEnd, at)) {
    at += kLineEnd.size();
    std::string_view line = headers.substr(at, headers.find(kLineEnd, at) - at);
    if (!StartsWithNoCase(line, name)) continue;
    line.remove_prefix(std::min(line.find_first_not_of(" \t", name.size()), line.size()));
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), length);
    if (error != std::errc()) return std::nullopt;
    return length;
  }
  return std::nullopt;
}

bool BodyComplete(std::string_view reply) {
  const std::optional<std::size_t> start = BodyStart(reply);
  if (!start) return false;
  const std::optional<std::size_t> length = ContentLength(reply.substr(0, *start));
  return length && reply.size() - *start >= *length;
}

bool HasBothHeaderNames(std::string_view headers) {
  return headers.find("Content-Length:") != std::string_view::npos &&
         headers.find("Content-Type:") != std::string_view::npos;
}

// Appends what arrives to the bytes until they reach the limit or are
// enough, however the peer splits them into segments.
Ending ReceiveUntil(TcpConnection& connection, std::string& bytes, std::size_t limit,
                    const std::function<bool(std::string_view)>& enough) {
  char chunk[CLyricsDownloader::REPLY_LIMIT + 1];
  while (bytes.size() < limit && !enough(bytes)) {
    const long received = connection.Receive(chunk, std::min(sizeof chunk, limit - bytes.size()));
    if (received == 0) return Ending::Closed;
    if (received < 0) return Ending::Failed;
    bytes.append(chunk, static_cast<std::size_t>(received));
  }
  return Ending::Enough;
}

}  // namespace

std::optional<TcpConnection> CLyricsDownloader::ConnectAndSend(std::string_view request) const {
  std::optional<TcpConnection> connection =
      TcpConnection::Open(m_server.host, m_server.port, TcpConnection::Clock::now() + m_server.timeout);
  if (connection && !connection->SendAll(request)) connection.reset();
  return connection;
}

std::optional<std::string> CLyricsDownloader::FetchReply(std::string_view request) const {
  std::optional<TcpConnection> connection = ConnectAndSend(request);
  if (!connection) return std::nullopt;
  std::string reply;
  // An error or the time-out keeps what arrived before it.
  ReceiveUntil(*connection, reply, REPLY_LIMIT, BodyComplete);
  return reply;
}

std::optional<std::string> CLyricsDownloader::FetchAfterHeaders(std::string_view request) const {
  std::optional<TcpConnection> connection = ConnectAndSend(request);
  if (!connection) return std::nullopt;
  std::string reply;
  ReceiveUntil(*connection, reply, REPLY_LIMIT, [](std::string_view bytes) { return BodyStart(bytes).has_value(); });
  const std::optional<std::size_t> bodyStart = BodyStart(reply);
  if (!bodyStart) return std::nullopt;
  const std::string_view headers = std::string_view(reply).substr(0, *bodyStart);
  if (!HasBothHeaderNames(headers)) return std::nullopt;

  const std::optional<std::size_t> length = ContentLength(headers);
  if (length && *length > LYRICS_LIMIT) return std::nullopt;
  // One byte past the limit tells a body without a length that is too long.
  const std::size_t wanted = length.value_or(LYRICS_LIMIT + 1);
  std::string body = reply.substr(*bodyStart);
  const Ending ending = ReceiveUntil(*connection, body, wanted, [](std::string_view) { return false; });
  if (ending == Ending::Failed || (ending == Ending::Closed && length)) return std::nullopt;
  body.resize(std::min(body.size(), wanted));
  if (body.size() > LYRICS_LIMIT) return std::nullopt;
  return body;
}
