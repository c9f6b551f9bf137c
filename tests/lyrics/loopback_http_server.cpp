/*
 * A small HTTP server for tests that answers with prepared segments. One thread accepts
 * connections and hands each to a thread of its own, which reads the request, records it, asks the
 * handler for a reply, sends it and then closes or holds the connection. The recorded requests are
 * shared under a mutex, and the stop flag and hold count are atomic. Waits for a connection or for
 * a held client run in short poll steps so that the destructor's stop is noticed.
 */
#include "tests/lyrics/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr auto kSegmentPause = 40ms;
// Longer than the 1 s and 5 s limits the tests give their clients, so a client that gives up on
// time is not counted as held.
constexpr auto kHold = 8s;
constexpr auto kPollStep = 50ms;
constexpr std::size_t kRequestLimit = 65536;

int ListenOnLoopback(std::uint16_t& port) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system pick a free port, and getsockname reads back which one, so
  // tests running side by side do not collide.
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener);
    return -1;
  }
  port = ntohs(address.sin_port);
  return listener;
}

bool Readable(int socket) {
  pollfd entry{socket, POLLIN, 0};
  // Poll also reports a hang-up or an error, so a positive result may mean a closed peer; the recv
  // that follows tells the difference.
  return ::poll(&entry, 1, static_cast<int>(kPollStep.count())) > 0;
}

std::string ReadRequest(int connection) {
  std::string request;
  char chunk[4096];
  // Reading ends at the blank line after the headers, since the expected requests carry no body.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kRequestLimit) {
    const ssize_t received = ::recv(connection, chunk, sizeof chunk, 0);
    if (received <= 0) break;
    request.append(chunk, static_cast<std::size_t>(received));
  }
  return request;
}

// MSG_NOSIGNAL matters because a client may close before the last segment; without it SIGPIPE
// would end the test process.
void SendSegments(int connection, const std::vector<std::string>& segments) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(kSegmentPause);
    ::send(connection, segments[i].data(), segments[i].size(), MSG_NOSIGNAL);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : m_handler(std::move(handler)) {
  m_listener = ListenOnLoopback(m_port);
  // Started last, so the port and the listener are set before another thread can read them.
  if (m_listener >= 0) m_acceptor = std::thread(&LoopbackHttpServer::AcceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
  m_stopping = true;
  // The acceptor must end first: it alone adds to m_connections, so after this join the vector can
  // be walked without a lock. The listener is closed last because the acceptor polls it.
  if (m_acceptor.joinable()) m_acceptor.join();
  for (std::thread& connection : m_connections) connection.join();
  if (m_listener >= 0) ::close(m_listener);
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  const std::lock_guard lock(m_mutex);
  return m_requests;
}

void LoopbackHttpServer::AcceptLoop() {
  while (!m_stopping) {
    if (!Readable(m_listener)) continue;
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    m_connections.emplace_back(&LoopbackHttpServer::Serve, this, connection);
  }
}

void LoopbackHttpServer::Serve(int connection) {
  const int on = 1;
  ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  const std::string request = ReadRequest(connection);
  {
    const std::lock_guard lock(m_mutex);
    // Recorded before any byte of the reply is sent, so a client that has its answer finds its
    // request in Requests().
    m_requests.push_back(request);
  }
  const Reply reply = m_handler(request);
  SendSegments(connection, reply.segments);
  if (reply.keepOpen && !ClientClosedWithinHold(connection)) ++m_heldToTheEnd;
  ::close(connection);
}

bool LoopbackHttpServer::ClientClosedWithinHold(int connection) const {
  const auto end = std::chrono::steady_clock::now() + kHold;
  char chunk[256];
  while (!m_stopping && std::chrono::steady_clock::now() < end) {
    // Bytes that still arrive are discarded; 0 or an error from recv means the client has gone.
    if (Readable(connection) && ::recv(connection, chunk, sizeof chunk, 0) <= 0) return true;
  }
  return false;
}

std::string HttpReply(const std::string& status, const std::vector<std::string>& headers, const std::string& body) {
  std::string reply = "HTTP/1.1 " + status + "\r\n";
  for (const std::string& header : headers) reply += header + "\r\n";
  return reply + "\r\n" + body;
}

std::uint16_t ClosedLoopbackPort() {
  std::uint16_t port = 0;
  ::close(ListenOnLoopback(port));
  return port;
}
