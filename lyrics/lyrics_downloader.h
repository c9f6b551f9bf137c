#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lyrics/lyrics_server.h"
#include "net/http_client.h"

// One track's lyrics download: asks the lyrics server for the track by title
// and singer, fetches the ".lrc" file the answer names and saves it as the
// track's lyrics file. Each thread has its own; they share nothing.
class CLyricsDownloader {
 public:
  // Search replies are held to this many bytes of body; more is cut off.
  static constexpr std::size_t REPLY_LIMIT = 4095;
  // A lyrics file longer than this is refused rather than saved cut short.
  static constexpr std::size_t LYRICS_LIMIT = 1 << 20;

  explicit CLyricsDownloader(LyricsServer server);
  virtual ~CLyricsDownloader() = default;

  // Sends the search request for the target (path and query, sent as they
  // stand) and gives the body of a 2xx reply: up to its end or REPLY_LIMIT
  // bytes, whichever comes first. Nothing when no reply came (no connection,
  // the time-out, a stop) or its status is any other.
  std::optional<std::string> FetchReply(std::string_view target) const;

  // Sends the file request for the target and gives the body of a reply
  // that carries a document: a 2xx status, Content-Length and Content-Type
  // headers (names in any case) and a body of at least one byte. Nothing for
  // an error page, an empty body, a body cut short or longer than
  // LYRICS_LIMIT, or a target that would make the request too long to send.
  std::optional<std::string> FetchAfterHeaders(std::string_view target) const;

  // Title and singer are bytes in the tag code page, the path UTF-8. An
  // empty path (one that did not fit) means there is nothing to download.
  int SearchAndDownload(std::string_view title, std::string_view singer, const std::string& path) const;
  // 1 when the lyrics were fetched and saved, -1 otherwise.
  int DownloadLyrics(std::string_view searchTarget, const std::string& path) const;
  // Writes the bytes as received (there is no text mode to translate line
  // ends on this platform) to a new file beside the path and renames it over
  // the path once complete: a file there is replaced, a link there is
  // replaced and never followed. 1 when written, -1 otherwise (nothing left).
  static int SaveText(std::string_view text, const std::string& path);

 private:
  // The request for the target with the given header lines and a Host line.
  HttpRequest RequestFor(std::string_view target, std::span<const std::string_view> headerLines) const;

  LyricsServer m_server;
  HttpClient m_http;
};
