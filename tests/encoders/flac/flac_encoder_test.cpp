#include "encoders/flac_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/fixtures/disc_image.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

struct PcmLayout {
  unsigned channels;
  unsigned bits;
  unsigned rate;
};
constexpr PcmLayout kCdAudio{2, 16, 44100};

void PutLe(Bytes& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A WAV of another layout than CD audio, with the usual 16-byte format chunk
// and a chunk before it that a reader must skip.
void WriteWavFile(const std::string& path, const PcmLayout& layout, std::size_t frames) {
  const unsigned blockAlign = layout.channels * layout.bits / 8;
  const auto dataSize = static_cast<std::uint32_t>(frames * blockAlign);
  Bytes file;
  const auto fourcc = [&file](std::string_view id) {
    for (char c : id) file.push_back(static_cast<std::uint8_t>(c));
  };
  fourcc("RIFF");
  PutLe(file, 4 + 14 + 8 + 16 + 8 + dataSize, 4);
  fourcc("WAVE");
  fourcc("LIST");
  PutLe(file, 5, 4);
  file.insert(file.end(), {'a', 'b', 'c', 'd', 'e', 0});  // odd size, padded
  fourcc("fmt ");
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, layout.channels, 2);
  PutLe(file, layout.rate, 4);
  PutLe(file, layout.rate * blockAlign, 4);
  PutLe(file, blockAlign, 2);
  PutLe(file, layout.bits, 2);
  fourcc("data");
  PutLe(file, dataSize, 4);
  const Bytes noise = MakeTestPcm((dataSize + 3) / 4, 5);
  file.insert(file.end(), noise.begin(), noise.begin() + dataSize);
  WriteFileBytes(path, file);
}

Bytes ReferenceFlac(const std::string& wavPath, const std::string& flacPath) {
  int status = -1;
  RunCommand("flac -0 -s " + ShellQuote(wavPath) + " -o " + ShellQuote(flacPath) + " 2>&1", &status);
  EXPECT_EQ(status, 0);
  return ReadFileBytes(flacPath);
}

struct IdentityCase {
  const char* name;
  PcmLayout layout;
  std::size_t frames;
};

class FlacIdentityTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(FlacIdentityTest, OutputEqualsFlacLevelZero) {
  const IdentityCase& c = GetParam();
  ScratchFolder folder;
  const std::string wav = folder / "in.wav";
  if (c.layout.channels == 2 && c.layout.bits == 16 && c.layout.rate == 44100) {
    WriteCdWavFile(wav, MakeTestPcm(c.frames, 3));
  } else {
    WriteWavFile(wav, c.layout, c.frames);
  }
  ASSERT_EQ(EncodeWavToFlac(wav, folder / "ours.flac"), FlacEncodeResult::Encoded);
  const Bytes reference = ReferenceFlac(wav, folder / "reference.flac");
  const Bytes ours = ReadFileBytes(folder / "ours.flac");
  EXPECT_EQ(ours.size(), reference.size());
  EXPECT_TRUE(ours == reference);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, FlacIdentityTest,
    ::testing::Values(IdentityCase{"OneSector", kCdAudio, 588}, IdentityCase{"UnderASecond", kCdAudio, 30000},
                      IdentityCase{"OneBlock", kCdAudio, 1152},
                      IdentityCase{"PastASeekPoint", kCdAudio, 441000 * 2 + 1153},
                      IdentityCase{"Mono24Bit", {1, 24, 48000}, 100000},
                      IdentityCase{"Mono8BitJustUnderTwentyMinutes", {1, 8, 8000}, 8000 * 1200 - 1},
                      IdentityCase{"Mono8BitTwentyMinutes", {1, 8, 8000}, 8000 * 1200}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
