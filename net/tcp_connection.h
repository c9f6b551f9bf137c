#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// A TCP client connection whose every step ends by one deadline: connecting,
// sending and receiving all give up once it has passed, or as soon as its
// stop check says the work it serves was stopped.
class TcpConnection {
 public:
  using Clock = std::chrono::steady_clock;
  // Asked while a step waits; true gives up at once. Empty: never stopped.
  using StopCheck = std::function<bool()>;

  // Connects to the first address of the host that accepts before the
  // deadline; nothing when none does. The name lookup itself is bounded by
  // the resolver's own time-outs.
  static std::optional<TcpConnection> Open(const std::string& host, std::uint16_t port, Clock::time_point deadline,
                                           StopCheck stopped = {});

  TcpConnection(TcpConnection&& other) noexcept;
  TcpConnection& operator=(TcpConnection&&) = delete;
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;
  ~TcpConnection();

  bool SendAll(std::string_view bytes);
  // The number of bytes received into the buffer; 0 when the peer has
  // closed the connection, -1 on an error or once the deadline has passed.
  long Receive(char* buffer, std::size_t room);

 private:
  TcpConnection(int socket, Clock::time_point deadline, StopCheck stopped)
      : m_socket(socket), m_deadline(deadline), m_stopped(std::move(stopped)) {}
  bool WaitFor(short events) const;

  int m_socket = -1;
  Clock::time_point m_deadline;
  StopCheck m_stopped;
};
