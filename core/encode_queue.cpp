#include "core/encode_queue.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr std::chrono::milliseconds kStopPollInterval{50};

}  // namespace

template <typename Ready>
void EncodeQueue::WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
  while (!m_stop && !ready()) m_changed.wait_for(lock, kStopPollInterval);
}

bool EncodeQueue::WaitForRoom() {
  std::unique_lock lock(m_lock);
  WaitUntil(lock, [this] { return m_waiting.size() < m_capacity; });
  return !m_stop;
}

void EncodeQueue::Put(const Entry& entry) {
  {
    const std::lock_guard lock(m_lock);
    m_waiting.push_back(entry);
  }
  m_changed.notify_all();
}

void EncodeQueue::EndReading() {
  {
    const std::lock_guard lock(m_lock);
    m_readingEnded = true;
  }
  m_changed.notify_all();
}

std::optional<EncodeQueue::Entry> EncodeQueue::TakeLongest() {
  std::unique_lock lock(m_lock);
  WaitUntil(lock, [this] { return !m_waiting.empty() || m_readingEnded; });
  if (m_stop || m_waiting.empty()) return std::nullopt;
  // The first of equals, so tracks of one length go in disc order.
  const auto longest = std::max_element(m_waiting.begin(), m_waiting.end(),
                                        [](const Entry& a, const Entry& b) { return a.sectors < b.sectors; });
  const Entry entry = *longest;
  m_waiting.erase(longest);
  lock.unlock();
  m_changed.notify_all();
  return entry;
}

std::vector<EncodeQueue::Entry> EncodeQueue::TakeLeftOver() {
  const std::lock_guard lock(m_lock);
  return std::exchange(m_waiting, {});
}
