#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One audio file of an image, decoded forward as CD audio: interleaved
// little-endian 16-bit stereo at 44.1 kHz.
class AudioSource {
 public:
  static constexpr int kFrameBytes = 4;  // one stereo sample

  virtual ~AudioSource() = default;
  // The length the file's header announces, in stereo samples.
  virtual std::int64_t AnnouncedFrames() const = 0;
  // Fills out with up to `frames` samples and returns how many it gave:
  // fewer only at the end of the audio or when decoding failed (Failure()).
  virtual std::int64_t Read(std::uint8_t* out, std::int64_t frames) = 0;
  // Why the last Read stopped early when it was not the end of the audio.
  virtual const std::string& Failure() const = 0;
};

// An opened source, or why it could not be opened.
struct OpenedSource {
  std::unique_ptr<AudioSource> source;
  std::string error;
  std::string warning;  // opened, but the user should know (lossy audio)
};
