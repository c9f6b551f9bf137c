#include "lyrics/lyrics_downloader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "lyrics/percent_encoding.h"
#include "lyrics/search_reply.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"

namespace {

// Title and singer are typed by the user: encoded, no byte of theirs can end
// the query, the request line or the header.
bool IsUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string SearchTarget(std::string_view title, std::string_view singer) {
  return "/lrc/search.php?name=" + PercentEncoded(title, IsUnreserved) +
         "&songer=" + PercentEncoded(singer, IsUnreserved);
}

}  // namespace

int CLyricsDownloader::SearchAndDownload(std::string_view title, std::string_view singer,
                                         const std::string& path) const {
  if (path.empty() || m_server.host.empty()) return -1;
  return DownloadLyrics(SearchTarget(title, singer), path);
}

int CLyricsDownloader::DownloadLyrics(std::string_view searchTarget, const std::string& path) const {
  // Only a 2xx reply comes back: an error page may well name the host and a
  // ".lrc", and it is never followed.
  const std::optional<std::string> reply = FetchReply(searchTarget);
  if (!reply) return -1;
  const std::optional<std::string> fileTarget = LyricsFileTarget(*reply, m_server.host);
  if (!fileTarget) return -1;
  const std::optional<std::string> lyrics = FetchAfterHeaders(*fileTarget);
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
