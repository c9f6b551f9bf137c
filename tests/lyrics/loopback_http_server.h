#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A stand-in for the lyrics server on 127.0.0.1 and a port of its own: it
// records every request and answers it as the test's handler says, in
// pieces, never, or holding the connection open.
class LoopbackHttpServer {
 public:
  struct Reply {
    // Sent one after the other with a pause between, so that each arrives
    // in a TCP segment of its own.
    std::vector<std::string> segments;
    // After the segments, wait for the client to close instead of closing.
    bool keepOpen = false;
  };
  using Handler = std::function<Reply(const std::string& request)>;

  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t Port() const { return m_port; }
  std::vector<std::string> Requests() const;
  // Connections held open that the client left open until the server gave
  // up on them (after several seconds).
  int HeldToTheEnd() const { return m_heldToTheEnd; }

 private:
  void AcceptLoop();
  void Serve(int connection);
  bool ClientClosedWithinHold(int connection) const;

  Handler m_handler;
  int m_listener = -1;
  std::uint16_t m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::atomic<int> m_heldToTheEnd{0};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::vector<std::thread> m_connections;
  std::thread m_acceptor;
};

// A reply with a status line, the given header lines (each without its CR
// LF) and the body.
std::string HttpReply(const std::string& status, const std::vector<std::string>& headers, const std::string& body);

// A loopback port on which nothing listens.
std::uint16_t ClosedLoopbackPort();
