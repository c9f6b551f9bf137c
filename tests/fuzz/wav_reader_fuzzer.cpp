// Feeds arbitrary bytes, as a WAV file, to CWavReader and reads all its
// audio, holding the reader to what it promises.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/wav/wav_reader.h"
#include "tests/fuzz/fuzz_input_file.h"

namespace {

// Fewer than the reader buffers, so that a file is read in several calls.
constexpr std::size_t kFramesPerRead = 333;

bool SampleFits(std::int32_t sample, unsigned bits) {
  if (bits >= 32) return true;
  const std::int64_t limit = std::int64_t{1} << (bits - 1);
  return sample >= -limit && sample < limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CWavReader reader;
  if (reader.Open(WriteFuzzInputFile(data, size)) != CWavReader::OpenResult::Opened) return 0;
  const unsigned channels = reader.GetChannels();
  const unsigned bits = reader.GetBitsPerSample();
  if (channels < 1 || channels > 8 || bits % 8 != 0 || bits < 8 || bits > 32) std::abort();

  std::vector<std::int32_t> samples(kFramesPerRead * channels);
  std::uint64_t frames = 0;
  long got = 0;
  while ((got = reader.ReadFrames(samples.data(), kFramesPerRead)) > 0) {
    if (static_cast<std::size_t>(got) > kFramesPerRead) std::abort();
    for (std::size_t i = 0; i < static_cast<std::size_t>(got) * channels; ++i) {
      if (!SampleFits(samples[i], bits)) std::abort();
    }
    frames += static_cast<std::uint64_t>(got);
  }
  // A file read to its end gave exactly the frames it was said to hold.
  if (got == 0 && frames != reader.GetTotalFrames()) std::abort();
  return 0;
}
