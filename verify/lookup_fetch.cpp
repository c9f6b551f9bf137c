#include "verify/lookup_fetch.h"

#include <cstdlib>

#include "net/http_address.h"
#include "net/tcp_connection.h"

namespace {

FetchedReply Failed(LookupFailure failure) { return FetchedReply{failure, std::nullopt}; }

}  // namespace

const char* LookupFailureText(LookupFailure failure) {
  switch (failure) {
    case LookupFailure::None: return "";
    case LookupFailure::Off: return "未查询";
    case LookupFailure::BadAddress: return "数据库地址无效";
    case LookupFailure::NoConnection: return "无法连接数据库";
    case LookupFailure::NoWholeReply: return "数据库未完整答复";
    case LookupFailure::ServerError: return "数据库答复出错";
    case LookupFailure::BadRecord: return "数据库记录损坏";
  }
  return "";
}

FetchedReply FetchFromDatabase(std::string_view baseUrl, const std::string& pathAndQuery, std::size_t limit,
                               std::chrono::milliseconds timeout, const std::function<bool()>& stopped) {
  const std::optional<HttpAddress> address = HttpAddress::Parse(baseUrl);
  if (!address) return Failed(LookupFailure::BadAddress);
  std::optional<TcpConnection> connection =
      TcpConnection::Open(address->host, address->port, TcpConnection::Clock::now() + timeout, stopped);
  if (!connection) return Failed(LookupFailure::NoConnection);
  const std::string request = "GET " + address->path + pathAndQuery + " HTTP/1.0\r\nHost: " +
                              address->HostHeader() + "\r\nUser-Agent: Velbrin\r\nConnection: close\r\n\r\n";
  if (!connection->SendAll(request)) return Failed(LookupFailure::NoWholeReply);
  std::optional<WholeReply> reply = ReceiveWholeReply(
      [&connection](char* buffer, std::size_t room) { return connection->Receive(buffer, room); }, limit);
  if (!reply) return Failed(LookupFailure::NoWholeReply);
  return FetchedReply{LookupFailure::None, std::move(reply)};
}

std::string ConfiguredDatabaseUrl(const char* variable, const char* builtIn) {
  const char* fromEnvironment = std::getenv(variable);
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return builtIn;
}
