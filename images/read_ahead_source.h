#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "images/audio_source.h"

// Decodes another source on a thread of its own, a few chunks ahead of its
// reader, so that a conversion's decoding runs beside its encoding. Holds
// at most kMaxChunks chunks of kChunkFrames samples.
class ReadAheadSource : public AudioSource {
 public:
  static constexpr std::int64_t kChunkFrames = 16384;
  static constexpr std::size_t kMaxChunks = 8;

  explicit ReadAheadSource(std::unique_ptr<AudioSource> inner);
  ~ReadAheadSource() override;
  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  std::int64_t AnnouncedFrames() const override { return m_announced; }
  std::int64_t Read(std::uint8_t* out, std::int64_t frames) override;
  // Set once the decoding thread has met the end or a failure.
  const std::string& Failure() const override { return m_failure; }
  // Told as soon as the decoding thread finds it, before its silence is read.
  std::vector<AudioDamage> TakeDamage() override;
  bool SeeksExactly() const override { return m_seeksExactly; }
  bool Seeks() const override { return m_seeks; }
  // Drops what was decoded ahead and starts again from the new sample.
  bool SeekTo(std::int64_t frame) override;

 private:
  struct Chunk {
    std::vector<std::uint8_t> bytes;
    std::int64_t frames = 0;
  };

  void DecodeAhead();
  void StopDecoding();

  std::unique_ptr<AudioSource> m_inner;  // used by the decoding thread only
  const std::int64_t m_announced;
  const bool m_seeksExactly;
  const bool m_seeks;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Chunk> m_chunks;
  std::int64_t m_frontUsed = 0;  // samples of the first chunk already read
  bool m_done = false;
  bool m_stop = false;
  std::string m_failure;
  std::vector<AudioDamage> m_damage;
  std::thread m_thread;  // last: starts once everything above is ready
};
