#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "core/track_failure.h"

// The tracks read whole into their temporary WAV files and waiting for an
// encoder: the reading thread puts them in, the encoder threads take them
// out, longest first. The files wait on disk rather than as chunks in
// memory, so memory stays the same however long a track is; what is bounded
// is how many whole tracks may wait at once, so disk use stays bounded too.
//
// Every wait also watches the stop flag: a signal handler can only set that
// flag (it cannot wake a condition variable), so the waits look at it again
// a few times a second.
class EncodeQueue {
 public:
  struct Entry {
    int track = 0;
    std::int64_t sectors = 0;
    // Set when sectors had to be silenced: the track is encoded but fails.
    TrackFailure readFailure = TrackFailure::None;
  };

  EncodeQueue(std::size_t capacity, const std::atomic<bool>& stop) : m_capacity(capacity), m_stop(stop) {}

  // Waits until fewer than capacity tracks wait; false when a stop came first.
  bool WaitForRoom();
  void Put(const Entry& entry);
  // The reading has ended: encoders that find nothing waiting may end.
  void EndReading();

  // The longest track waiting, after waiting for one while the reading goes
  // on; nothing once the reading has ended with no track waiting, or once a
  // stop was asked for (what still waits is then never encoded).
  std::optional<Entry> TakeLongest();
  // What was left waiting, for the run to fail; empties the queue.
  std::vector<Entry> TakeLeftOver();

 private:
  template <typename Ready>
  void WaitUntil(std::unique_lock<std::mutex>& lock, Ready ready);

  const std::size_t m_capacity;
  const std::atomic<bool>& m_stop;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<Entry> m_waiting;
  bool m_readingEnded = false;
};
