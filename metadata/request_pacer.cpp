#include "metadata/request_pacer.h"

#include <algorithm>

bool RequestPacer::TakeTurn(const std::stop_token& stop) {
  std::unique_lock lock(m_mutex);
  while (Clock::now() < m_nextTurn) {
    // Wakes early only for a stop; a later HoldUntil is seen on the next turn of the loop.
    m_wake.wait_until(lock, stop, m_nextTurn, [] { return false; });
    if (stop.stop_requested()) return false;
  }
  m_nextTurn = Clock::now() + m_interval;
  return true;
}

void RequestPacer::HoldUntil(Clock::time_point time) {
  const std::lock_guard lock(m_mutex);
  m_nextTurn = std::max(m_nextTurn, time);
}
