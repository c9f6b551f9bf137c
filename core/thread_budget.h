#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Threads that may work at once, shared by every run that holds it: the
// encoders of all the albums of a batch draw on one budget, so the cores
// stay busy without being oversubscribed. A stage that wants a core takes a
// slot for one piece of work and gives it back when done.
class ThreadBudget {
 public:
  // A slot held until it goes; empty when a stop came while waiting.
  class Slot {
   public:
    Slot() = default;
    explicit Slot(ThreadBudget* budget) : m_budget(budget) {}
    ~Slot() {
      if (m_budget) m_budget->Give();
    }
    Slot(Slot&& other) noexcept : m_budget(other.m_budget) { other.m_budget = nullptr; }
    Slot& operator=(Slot&&) = delete;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    ThreadBudget* m_budget = nullptr;
  };

  explicit ThreadBudget(int threads) : m_free(threads < 1 ? 1 : threads), m_size(m_free) {}

  int Size() const { return m_size; }
  // Waits for a free slot. A signal handler can only set the stop flag, so
  // the wait looks at it again a few times a second.
  Slot Take(const std::atomic<bool>& stop);

 private:
  void Give();

  std::mutex m_lock;
  std::condition_variable m_freed;
  int m_free;
  const int m_size;
};
