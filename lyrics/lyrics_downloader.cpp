#include "lyrics/lyrics_downloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "net/http_reply_head.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"

namespace {

// The file request is built into a buffer of this size, terminator included.
constexpr std::size_t kFileRequestBuffer = 512;
constexpr std::string_view kLyricsExtension = ".lrc";

bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Title and singer are typed by the user: encoded, no byte of theirs can end
// the query, the request line or the header.
std::string PercentEncoded(std::string_view bytes) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnreserved(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHexDigits[byte >> 4];
      encoded += kHexDigits[byte & 0x0F];
    }
  }
  return encoded;
}

// The two requests differ in spacing ("Content-Type:   " and "Connect:  "
// here, "Connect: " in the file request) on purpose: lyrics servers were built
// against these exact bytes and may match on them, so neither is tidied.
std::string SearchRequest(std::string_view host, std::string_view title, std::string_view singer) {
  std::string request = "GET /lrc/search.php?name=";
  request += PercentEncoded(title);
  request += "&songer=";
  request += PercentEncoded(singer);
  request += " HTTP/1.1\r\n";
  request += "Accept: */*\r\n";
  request += "Language: zh-cn\r\n";
  request += "Content-Type:   application/x-www-form-urlencoded\r\n";
  request += "Connect:  Keep-Alive\r\n";
  request += "Host: ";
  request += host;
  request += "\r\n\r\n";
  return request;
}

std::string FileRequest(std::string_view host, std::string_view path) {
  std::string request = "GET ";
  request += path;
  request += " HTTP/1.1\r\n";
  request += "Accept: */*\r\n";
  request += "Language: zh-cn\r\n";
  request += "Connect: Keep-Alive\r\n";
  request += "Host: ";
  request += host;
  request += "\r\n\r\n";
  return request;
}

// The path comes from the server's reply: only a path on the same server
// that cannot break the request line is followed.
bool IsPlainPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::string SpacesEscaped(std::string_view path) {
  std::string escaped;
  for (const char c : path) escaped += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
  return escaped;
}

// The lyrics file named in the search reply: what follows the first host
// name up to the first ".lrc", or the rest of the reply when that ".lrc"
// comes earlier.
std::optional<std::string> LyricsFilePath(std::string_view reply, std::string_view host) {
  const std::size_t hostAt = reply.find(host);
  const std::size_t extensionAt = reply.find(kLyricsExtension);
  if (hostAt == std::string_view::npos || extensionAt == std::string_view::npos) return std::nullopt;
  const std::size_t start = hostAt + host.size();
  const std::size_t end = extensionAt >= start ? extensionAt + kLyricsExtension.size() : reply.size();
  const std::string_view path = reply.substr(start, end - start);
  if (!IsPlainPath(path)) return std::nullopt;
  return SpacesEscaped(path);
}

}  // namespace

int CLyricsDownloader::SearchAndDownload(std::string_view title, std::string_view singer,
                                         const std::string& path) const {
  if (path.empty()) return -1;
  return DownloadLyrics(SearchRequest(m_server.host, title, singer), path);
}

int CLyricsDownloader::DownloadLyrics(std::string_view searchRequest, const std::string& path) const {
  const std::optional<std::string> reply = FetchReply(searchRequest);
  if (!reply) return -1;
  // An error page may well name the host and a ".lrc": it is never followed.
  const std::optional<HttpReplyHead> head = HttpReplyHead::Parse(*reply);
  if (!head || !head->IsSuccess()) return -1;
  const std::optional<std::string> filePath = LyricsFilePath(*reply, m_server.host);
  if (!filePath) return -1;
  const std::string fileRequest = FileRequest(m_server.host, *filePath);
  if (fileRequest.size() >= kFileRequestBuffer) return -1;
  const std::optional<std::string> lyrics = FetchAfterHeaders(fileRequest);
  if (!lyrics) return -1;
  return SaveText(*lyrics, path);
}

int CLyricsDownloader::SaveText(std::string_view text, const std::string& path) {
  PendingFile pending = PendingFile::Create(path);
  if (!pending.IsOpen()) return -1;
  const int fd = ::open(pending.Path().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  const bool written = WriteAll(fd, text.data(), text.size());
  const bool closed = ::close(fd) == 0;
  return written && closed && pending.Commit() ? 1 : -1;
}
