#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <stop_token>

// Spaces the requests to one service: each starts at least an interval after
// the one before, on whichever thread and for whichever run it is made, and
// none before a time the service named (a 503's Retry-After).
class RequestPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RequestPacer(std::chrono::milliseconds interval) : m_interval(interval) {}

  // Waits for this request's turn and takes it; false when a stop came
  // first (seen within a tenth of a second).
  bool TakeTurn(const std::function<bool()>& stopped);
  bool TakeTurn(const std::stop_token& stop);
  // No request before then.
  void HoldUntil(Clock::time_point time);

 private:
  std::chrono::milliseconds m_interval;
  std::mutex m_mutex;
  Clock::time_point m_nextTurn{};
};
