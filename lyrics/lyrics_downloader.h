#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lyrics/lyrics_server.h"
#include "net/tcp_connection.h"

// One track's lyrics download: asks the lyrics server for the track by title
// and singer, fetches the ".lrc" file the answer names and saves it as the
// track's lyrics file. Each thread has its own; they share nothing.
class CLyricsDownloader {
 public:
  // Search replies are held to this many bytes; more is cut off.
  static constexpr std::size_t REPLY_LIMIT = 4095;
  // A lyrics file longer than this is refused rather than saved cut short.
  static constexpr std::size_t LYRICS_LIMIT = 1 << 20;

  explicit CLyricsDownloader(LyricsServer server) : m_server(std::move(server)) {}
  virtual ~CLyricsDownloader() = default;

  // Sends the request on a new connection and gives the reply, headers and
  // body, as received: up to the end of its Content-Length body, the server
  // closing, REPLY_LIMIT bytes, or an error or the time-out, whichever comes
  // first. Nothing when no connection could be made or the send failed.
  std::optional<std::string> FetchReply(std::string_view request) const;

  // Sends the request on a new connection and gives the body of a reply that
  // carries a document (ReceiveDocumentBody): a 2xx status, Content-Length
  // and Content-Type headers and a body of at least one byte, up to its
  // Content-Length or the end of the connection. Nothing for an error page,
  // an empty body, or a body cut short or longer than LYRICS_LIMIT.
  std::optional<std::string> FetchAfterHeaders(std::string_view request) const;

  // Title and singer are bytes in the tag code page, the path UTF-8. An
  // empty path (one that did not fit) means there is nothing to download.
  int SearchAndDownload(std::string_view title, std::string_view singer, const std::string& path) const;
  // 1 when the lyrics were fetched and saved, -1 otherwise. Only a search
  // reply with a 2xx status is followed.
  int DownloadLyrics(std::string_view searchRequest, const std::string& path) const;
  // Writes the bytes as received (there is no text mode to translate line
  // ends on this platform) to a new file beside the path and renames it over
  // the path once complete: a file there is replaced, a link there is
  // replaced and never followed. 1 when written, -1 otherwise (nothing left).
  static int SaveText(std::string_view text, const std::string& path);

 private:
  std::optional<TcpConnection> ConnectAndSend(std::string_view request) const;

  LyricsServer m_server;
};
