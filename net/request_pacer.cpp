/*
 * Lets callers through one at a time by polling a flag and a time under a mutex: TakeTurn sets the
 * flag, and the Turn's destructor, through EndTurn, clears it and moves the time on.
 */
#include "net/request_pacer.h"

#include <algorithm>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStopCheck{100};

}  // namespace

std::optional<RequestPacer::Turn> RequestPacer::TakeTurn(const std::function<bool()>& stopped) {
  std::unique_lock lock(m_mutex);
  while (m_bTurnOut || Clock::now() < m_nextTurn) {
    // A turn ended or a later HoldUntil is seen on the next turn of the loop.
    const Clock::time_point wake = m_bTurnOut ? Clock::now() + kStopCheck : std::min(m_nextTurn, Clock::now() + kStopCheck);
    // Unlocked while asleep, or EndTurn and HoldUntil could not get in.
    lock.unlock();
    std::this_thread::sleep_until(wake);
    if (stopped && stopped()) return std::nullopt;
    lock.lock();
  }
  m_bTurnOut = true;
  return std::optional<Turn>(std::in_place, *this);
}

std::optional<RequestPacer::Turn> RequestPacer::TakeTurn(const std::stop_token& stop) {
  return TakeTurn([&stop] { return stop.stop_requested(); });
}

void RequestPacer::HoldUntil(Clock::time_point time) {
  const std::lock_guard lock(m_mutex);
  m_nextTurn = std::max(m_nextTurn, time);
}

void RequestPacer::EndTurn() {
  const std::lock_guard lock(m_mutex);
  m_bTurnOut = false;
  // The later time wins, so a HoldUntil made during the turn outlasts the interval.
  m_nextTurn = std::max(m_nextTurn, Clock::now() + m_interval);
}
