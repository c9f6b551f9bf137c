#pragma once

// How a run reads the disc: in a burst (each sector once, retried only when
// the drive reports an error) or securely (libcdio-paranoia), with the
// drive's read offset corrected and, in test-and-copy mode, every track read
// twice and compared.
enum class ReadMode { Burst, Secure };

struct ReadSettings {
  ReadMode mode = ReadMode::Burst;
  // AccurateRip's sign: for a drive listed +6, sample i of the audio as it
  // is written is the drive's sample i + 6. Images are already corrected.
  int offsetSamples = 0;
  bool testAndCopy = false;
};

// The largest read offset taken, either way: five sectors, the audio that
// AccurateRip leaves out at the disc's ends so that rips at any drive's
// offset still agree.
constexpr int kMaxReadOffset = 5 * 588;
