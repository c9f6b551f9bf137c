#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lyrics/lyrics_server.h"
#include "lyrics/tcp_connection.h"

// One track's lyrics download: asks the lyrics server for the track by title
// and singer, fetches the ".lrc" file the answer names and appends its text
// to the track's lyrics file. Each thread has its own; they share nothing.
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

  // Sends the request on a new connection, reads the whole header block and
  // gives the body, when the headers hold both "Content-Length:" and
  // "Content-Type:" (exact case): up to its Content-Length, or to the end of
  // the connection. Nothing when the headers do not arrive complete or lack a
  // name, or the body is cut short or longer than LYRICS_LIMIT.
  std::optional<std::string> FetchAfterHeaders(std::string_view request) const;

  // Title and singer are bytes in the tag code page, the path UTF-8. An
  // empty path (one that did not fit) means there is nothing to download.
  int SearchAndDownload(std::string_view title, std::string_view singer, const std::string& path) const;
  // 1 when the lyrics were fetched and saved, -1 otherwise.
  int DownloadLyrics(std::string_view searchRequest, const std::string& path) const;
  // Appends the bytes as received (there is no text mode to translate line
  // ends on this platform): 1 when written, -1 otherwise.
  static int SaveText(std::string_view text, const std::string& path);

 private:
  std::optional<TcpConnection> ConnectAndSend(std::string_view request) const;

  LyricsServer m_server;
};
