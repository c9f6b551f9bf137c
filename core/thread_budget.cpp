/*
 * Lends out a counted number of slots, the count guarded by one mutex.
 */
#include "core/thread_budget.h"

#include <chrono>

ThreadBudget::Slot ThreadBudget::Take(const std::atomic<bool>& stop) {
  std::unique_lock lock(m_lock);
  while (m_free == 0) {
    // Looked at only while none is free: a free slot is granted even after a stop.
    if (stop) return Slot();
    m_freed.wait_for(lock, std::chrono::milliseconds(100));
  }
  --m_free;
  return Slot(this);
}

void ThreadBudget::Give() {
  {
    std::lock_guard lock(m_lock);
    ++m_free;
  }
  m_freed.notify_one();
}
