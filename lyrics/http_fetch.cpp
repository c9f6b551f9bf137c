#include "net/http_reply_reader.h"
#include "lyrics/lyrics_downloader.h"

namespace {

ReceiveFunction ReceiverOf(TcpConnection& connection) {
  return [&connection](char* buffer, std::size_t room) { return connection.Receive(buffer, room); };
}

}  // namespace

std::optional<TcpConnection> CLyricsDownloader::ConnectAndSend(std::string_view request) const {
  std::optional<TcpConnection> connection =
      TcpConnection::Open(m_server.host, m_server.port, TcpConnection::Clock::now() + m_server.timeout,
                          m_server.stopped);
  if (connection && !connection->SendAll(request)) connection.reset();
  return connection;
}

std::optional<std::string> CLyricsDownloader::FetchReply(std::string_view request) const {
  std::optional<TcpConnection> connection = ConnectAndSend(request);
  if (!connection) return std::nullopt;
  return ReceiveReply(ReceiverOf(*connection), REPLY_LIMIT);
}

std::optional<std::string> CLyricsDownloader::FetchAfterHeaders(std::string_view request) const {
  std::optional<TcpConnection> connection = ConnectAndSend(request);
  if (!connection) return std::nullopt;
  return ReceiveDocumentBody(ReceiverOf(*connection), LYRICS_LIMIT);
}
