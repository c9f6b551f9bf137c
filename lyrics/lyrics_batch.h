#pragma once

#include <condition_variable>
#include <mutex>

// Counts the lyrics threads of one conversion that have not ended yet; the
// conversion waits here before its final tag pass, so the files it tags
// with their lyrics are complete.
class LyricsBatch {
 public:
  void ThreadStarted();
  void ThreadEnded();
  // Returns once every thread started so far has ended.
  void Wait();

 private:
  std::mutex m_mutex;
  std::condition_variable m_ended;
  int m_nRunning = 0;
};
