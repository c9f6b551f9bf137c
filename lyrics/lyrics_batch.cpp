/*
 * Keeps a mutex-guarded count of running threads; the end that brings it to zero wakes whoever
 * waits.
 */
#include "lyrics/lyrics_batch.h"

void LyricsBatch::ThreadStarted() {
  const std::lock_guard lock(m_mutex);
  ++m_nRunning;
}

void LyricsBatch::ThreadEnded() {
  const std::lock_guard lock(m_mutex);
  if (--m_nRunning == 0) m_ended.notify_all();
}

void LyricsBatch::Wait() {
  std::unique_lock lock(m_mutex);
  m_ended.wait(lock, [this] { return m_nRunning == 0; });
}
