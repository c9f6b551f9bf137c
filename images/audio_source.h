#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Samples [from, to) of a file that could not be decoded; the source gave
// silence in their place, so that the samples after them keep their time.
struct AudioDamage {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::string reason;
};

// One audio file of an image, decoded forward as CD audio: interleaved
// little-endian 16-bit stereo at 44.1 kHz. Some can also jump.
class AudioSource {
 public:
  static constexpr int kFrameBytes = 4;  // one stereo sample

  virtual ~AudioSource() = default;
  // The length the file's header announces, in stereo samples.
  virtual std::int64_t AnnouncedFrames() const = 0;
  // Fills out with up to `frames` samples and returns how many it gave:
  // fewer only at the end of the audio or when decoding failed (Failure()).
  // Damage the decoder could step over is not a failure: TakeDamage.
  virtual std::int64_t Read(std::uint8_t* out, std::int64_t frames) = 0;
  // Why the last Read stopped early when it was not the end of the audio.
  virtual const std::string& Failure() const = 0;
  // The damage found since the last call, at the latest by the Read that
  // gave its silence.
  virtual std::vector<AudioDamage> TakeDamage() { return {}; }

  // False when reading costs no more than copying bytes, so a thread
  // decoding ahead would only add a copy and its waits.
  virtual bool NeedsDecoding() const { return true; }

  // True when SeekTo lands on the very sample asked for without decoding
  // anything before it, so a jump back costs no more than reading on.
  virtual bool SeeksExactly() const { return false; }
  // True when SeekTo can land on any sample, if need be by decoding from
  // the nearest earlier point and dropping what lies before the sample:
  // the samples are those that reading from the file's start would give.
  virtual bool Seeks() const { return SeeksExactly(); }
  // Makes sample `frame` of the file the next one Read gives, and clears
  // Failure. False when the source cannot jump, or the jump failed; the
  // source is then of no further use.
  virtual bool SeekTo(std::int64_t frame) {
    (void)frame;
    return false;
  }
};

// What an image needs to know of one of its files, found once as it opens.
struct MeasuredAudio {
  std::int64_t frames = 0;  // the samples the file holds
  // Set when measuring met a failure it could not step over: the file's
  // audio stopped coming after `frames` samples, for this reason.
  std::string problem;
  std::string error;    // the file is refused: not CD audio, or not audio at all
  std::string warning;  // usable, but the user should know (lossy audio)
  bool seeksExactly = false;
};

// An opened source, or why it could not be opened.
struct OpenedSource {
  std::unique_ptr<AudioSource> source;
  std::string error;
  std::string warning;  // opened, but the user should know (lossy audio)
};
