#include "lyrics/lyrics_downloader.h"

#include <array>
#include <utility>

namespace {

// The two requests' header lines ahead of Host. They differ in spacing
// ("Content-Type:   " and "Connect:  " in the search, "Connect: " in the
// file request) on purpose: lyrics servers were built against these exact
// bytes and may match on them, so neither is tidied.
constexpr std::array<std::string_view, 4> kSearchHeaderLines = {
    "Accept: */*", "Language: zh-cn", "Content-Type:   application/x-www-form-urlencoded", "Connect:  Keep-Alive"};
constexpr std::array<std::string_view, 3> kFileHeaderLines = {"Accept: */*", "Language: zh-cn",
                                                              "Connect: Keep-Alive"};

// A file request is held to this many bytes, as lyrics servers have always
// received it: the path in it comes from a reply, and nothing else bounds it.
constexpr std::size_t kLongestFileRequest = 511;

// The bytes of the request line and the header block, its empty line included.
std::size_t RequestLength(const HttpRequest& request, std::string_view target) {
  constexpr std::size_t kLineEnd = 2;
  std::size_t length = std::string_view("GET  HTTP/1.1").size() + target.size() + 2 * kLineEnd;
  for (const std::string& line : request.headerLines) length += line.size() + kLineEnd;
  return length;
}

bool IsSuccess(const HttpResponse& reply) { return reply.Arrived() && reply.status >= 200 && reply.status <= 299; }

}  // namespace

CLyricsDownloader::CLyricsDownloader(LyricsServer server)
    : m_server(std::move(server)), m_http(VelbrinUserAgent()) {}

HttpRequest CLyricsDownloader::RequestFor(std::string_view target,
                                          std::span<const std::string_view> headerLines) const {
  HttpRequest request;
  request.url = "http://" + m_server.host + ':' + std::to_string(m_server.port) + std::string(target);
  request.pathAsGiven = true;
  request.headerLines.assign(headerLines.begin(), headerLines.end());
  // The server's own name, without the port, as the servers expect it.
  request.headerLines.push_back("Host: " + m_server.host);
  request.timeout = m_server.timeout;
  request.stopped = m_server.stopped;
  // A file is fetched from this server only; a redirect is an answer like any other.
  request.maxRedirects = 0;
  return request;
}

std::optional<std::string> CLyricsDownloader::FetchReply(std::string_view target) const {
  HttpRequest request = RequestFor(target, kSearchHeaderLines);
  request.bodyLimit = REPLY_LIMIT;
  request.cutBodyAtLimit = true;
  HttpResponse reply = m_http.Get(request);
  if (!IsSuccess(reply)) return std::nullopt;
  return std::move(reply.body);
}

std::optional<std::string> CLyricsDownloader::FetchAfterHeaders(std::string_view target) const {
  HttpRequest request = RequestFor(target, kFileHeaderLines);
  if (RequestLength(request, target) > kLongestFileRequest) return std::nullopt;
  request.bodyLimit = LYRICS_LIMIT;
  HttpResponse reply = m_http.Get(request);
  if (!IsSuccess(reply) || !reply.HeaderValue("Content-Length") || !reply.HeaderValue("Content-Type")) {
    return std::nullopt;
  }
  if (reply.body.empty()) return std::nullopt;
  return std::move(reply.body);
}
