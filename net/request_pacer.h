#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

// Spaces the requests to one service: one is out at a time, on whichever
// thread and for whichever run it is made, and the next starts an interval
// after it ended (the service counts what reaches it, and a slow connection
// would otherwise bring two starts closer there), and none before a time the
// service named (a 503's Retry-After).
class RequestPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Held while its request is out; the interval runs from its end.
  class Turn {
   public:
    explicit Turn(RequestPacer& pacer) : m_pacer(&pacer) {}
    Turn(Turn&& other) noexcept : m_pacer(std::exchange(other.m_pacer, nullptr)) {}
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    Turn& operator=(Turn&&) = delete;
    ~Turn() {
      if (m_pacer) m_pacer->EndTurn();
    }

   private:
    RequestPacer* m_pacer;
  };

  explicit RequestPacer(std::chrono::milliseconds interval) : m_interval(interval) {}

  // Waits for this request's turn; nothing when a stop came first (seen
  // within a tenth of a second).
  std::optional<Turn> TakeTurn(const std::function<bool()>& stopped);
  std::optional<Turn> TakeTurn(const std::stop_token& stop);
  // No request before then.
  void HoldUntil(Clock::time_point time);

 private:
  void EndTurn();

  std::chrono::milliseconds m_interval;
  std::mutex m_mutex;
  bool m_bTurnOut = false;
  Clock::time_point m_nextTurn{};
};
