#include "net/request_pacer.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStopCheck{100};

}  // namespace

bool RequestPacer::TakeTurn(const std::function<bool()>& stopped) {
  std::unique_lock lock(m_mutex);
  while (Clock::now() < m_nextTurn) {
    // A later HoldUntil is seen on the next turn of the loop.
    const Clock::time_point wake = std::min(m_nextTurn, Clock::now() + kStopCheck);
    lock.unlock();
    std::this_thread::sleep_until(wake);
    if (stopped && stopped()) return false;
    lock.lock();
  }
  m_nextTurn = Clock::now() + m_interval;
  return true;
}

bool RequestPacer::TakeTurn(const std::stop_token& stop) {
  return TakeTurn([&stop] { return stop.stop_requested(); });
}

void RequestPacer::HoldUntil(Clock::time_point time) {
  const std::lock_guard lock(m_mutex);
  m_nextTurn = std::max(m_nextTurn, time);
}
