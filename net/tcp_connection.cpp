/*
 * Opens a TCP connection and moves bytes over it on a non-blocking socket. Open resolves the host
 * and tries its addresses in turn; the connection it returns keeps the deadline and stop check
 * that bounded the connecting. SendAll and Receive then poll through WaitOnSocket before each
 * system call, so one deadline covers the whole exchange instead of starting anew with each step.
 */
#include "net/tcp_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

AddressList LookUp(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* first = nullptr;
  // A failed lookup becomes an empty list, so Open's loop does not run and it gives nothing.
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &first) != 0) first = nullptr;
  return AddressList(first, freeaddrinfo);
}

// How long a wait goes between two looks at its stop check: short enough
// that a stop feels immediate, long enough to cost nothing.
constexpr std::chrono::milliseconds kStopCheckInterval{50};

bool WaitOnSocket(int socket, short events, TcpConnection::Clock::time_point deadline,
                  const TcpConnection::StopCheck& stopped) {
  for (;;) {
    if (stopped && stopped()) return false;
    // Rounded up: 0.4 ms left polls for 1 ms, where rounding down would give 0 and end the wait
    // early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TcpConnection::Clock::now());
    if (left.count() <= 0) return false;
    if (stopped) left = std::min(left, kStopCheckInterval);
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// The socket stays non-blocking: every later step waits with poll against
// the deadline instead of blocking in the kernel.
int ConnectBefore(const addrinfo& address, TcpConnection::Clock::time_point deadline,
                  const TcpConnection::StopCheck& stopped) {
  const int socket =
      ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (socket < 0) return -1;
  int error = 0;
  if (::connect(socket, address.ai_addr, address.ai_addrlen) != 0) {
    socklen_t length = sizeof error;
    // A connect in progress makes the socket writable once it has succeeded or failed; SO_ERROR
    // then tells which, 0 meaning connected.
    if (errno != EINPROGRESS || !WaitOnSocket(socket, POLLOUT, deadline, stopped) ||
        ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
      error = -1;
    }
  }
  if (error == 0) return socket;
  ::close(socket);
  return -1;
}

}  // namespace

std::optional<TcpConnection> TcpConnection::Open(const std::string& host, std::uint16_t port,
                                                 Clock::time_point deadline, StopCheck stopped) {
  const AddressList addresses = LookUp(host, port);
  for (const addrinfo* address = addresses.get(); address != nullptr; address = address->ai_next) {
    // All addresses share the deadline, so one that never answers can use up the time of those
    // after it.
    const int socket = ConnectBefore(*address, deadline, stopped);
    if (socket >= 0) return TcpConnection(socket, deadline, std::move(stopped));
  }
  return std::nullopt;
}

// The source is left with -1, so its destructor does not close the socket now owned here.
TcpConnection::TcpConnection(TcpConnection&& other) noexcept
    : m_socket(std::exchange(other.m_socket, -1)),
      m_deadline(other.m_deadline),
      m_stopped(std::move(other.m_stopped)) {}

TcpConnection::~TcpConnection() {
  if (m_socket >= 0) ::close(m_socket);
}

bool TcpConnection::WaitFor(short events) const { return WaitOnSocket(m_socket, events, m_deadline, m_stopped); }

bool TcpConnection::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!WaitFor(POLLOUT)) return false;
    // MSG_NOSIGNAL: a server that has gone away must not kill the process.
    const ssize_t sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    // send may take only part: with 600 of 1000 bytes taken, the loop waits again for the other
    // 400.
    if (sent > 0) bytes.remove_prefix(static_cast<std::size_t>(sent));
    if (sent < 0 && errno != EAGAIN && errno != EINTR) return false;
  }
  return true;
}

long TcpConnection::Receive(char* buffer, std::size_t room) {
  for (;;) {
    if (!WaitFor(POLLIN)) return -1;
    const ssize_t received = ::recv(m_socket, buffer, room, 0);
    // A room of 0 gives 0 too, the same as a peer that closed.
    if (received >= 0) return received;
    if (errno != EAGAIN && errno != EINTR) return -1;
  }
}
