#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

// Spaces the requests to one service: each starts at least an interval after
// the one before, on whichever thread it runs, and none before a time the
// service named (a 503's Retry-After).
class RequestPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RequestPacer(std::chrono::milliseconds interval) : m_interval(interval) {}

  // Waits for this request's turn and takes it; false when stop was asked first.
  bool TakeTurn(const std::stop_token& stop);
  // No request before then.
  void HoldUntil(Clock::time_point time);

 private:
  std::chrono::milliseconds m_interval;
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  Clock::time_point m_nextTurn{};
};
