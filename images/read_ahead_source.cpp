/*
 * Runs another source's decoding on a second thread and passes its audio to the reader through a
 * bounded queue. DecodeAhead fills m_chunks and Read empties it; both wait on m_changed and share
 * their state under m_lock. A jump stops the thread, moves the inner source and starts a new
 * thread.
 */
#include "images/read_ahead_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

ReadAheadSource::ReadAheadSource(std::unique_ptr<AudioSource> inner)
    : m_inner(std::move(inner)),
      m_announced(m_inner->AnnouncedFrames()),
      m_seeksExactly(m_inner->SeeksExactly()),
      m_seeks(m_inner->Seeks()),
      m_thread([this] { DecodeAhead(); }) {}

ReadAheadSource::~ReadAheadSource() { StopDecoding(); }

void ReadAheadSource::StopDecoding() {
  {
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // going to sleep.
    const std::lock_guard lock(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool ReadAheadSource::SeekTo(std::int64_t frame) {
  // Must come first: the inner source may not be moved while the thread reads from it.
  StopDecoding();
  // The decoding thread has ended: everything is this thread's until it starts again.
  m_chunks.clear();
  m_frontUsed = 0;
  m_failure.clear();
  m_stop = false;
  m_done = !m_inner->SeekTo(frame);
  if (m_done) return false;  // Read gives nothing rather than waiting for a thread that never comes
  m_thread = std::thread([this] { DecodeAhead(); });
  return true;
}

void ReadAheadSource::DecodeAhead() {
  for (;;) {
    Chunk chunk;
    chunk.bytes.resize(static_cast<std::size_t>(kChunkFrames) * kFrameBytes);
    chunk.frames = m_inner->Read(chunk.bytes.data(), kChunkFrames);
    // A chunk short of 16384 samples is the sign of the end or of a failure.
    const bool last = chunk.frames < kChunkFrames;
    std::vector<AudioDamage> damage = m_inner->TakeDamage();
    std::unique_lock lock(m_lock);
    // Decoding is done before the lock is taken, so one finished chunk may wait here beside the 8
    // queued.
    m_changed.wait(lock, [this] { return m_stop || m_chunks.size() < kMaxChunks; });
    if (m_stop) return;
    m_damage.insert(m_damage.end(), damage.begin(), damage.end());
    if (chunk.frames > 0) m_chunks.push_back(std::move(chunk));
    if (last) {
      // Set together with m_done, so a reader whose Read came up short finds the reason in place.
      m_failure = m_inner->Failure();
      m_done = true;
    }
    lock.unlock();
    m_changed.notify_all();
    if (last) return;
  }
}

std::vector<AudioDamage> ReadAheadSource::TakeDamage() {
  const std::lock_guard lock(m_lock);
  return std::exchange(m_damage, {});
}

std::int64_t ReadAheadSource::Read(std::uint8_t* out, std::int64_t frames) {
  std::int64_t given = 0;
  std::unique_lock lock(m_lock);
  while (given < frames) {
    m_changed.wait(lock, [this] { return !m_chunks.empty() || m_done; });
    // m_done alone does not end the loop: chunks still queued are given first.
    if (m_chunks.empty()) break;
    const Chunk& front = m_chunks.front();
    const std::int64_t n = std::min(front.frames - m_frontUsed, frames - given);
    std::memcpy(out + given * kFrameBytes, front.bytes.data() + m_frontUsed * kFrameBytes,
                static_cast<std::size_t>(n) * kFrameBytes);
    m_frontUsed += n;
    given += n;
    // A read of 20000 samples uses up one chunk of 16384, frees its place for the decoder, and
    // leaves m_frontUsed at 3616 in the next.
    if (m_frontUsed == front.frames) {
      m_chunks.pop_front();
      m_frontUsed = 0;
      m_changed.notify_all();
    }
  }
  return given;
}
