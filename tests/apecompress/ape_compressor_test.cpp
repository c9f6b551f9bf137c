/*
 * Drives CApeCompressor directly and judges it by its return codes and by the bytes of the files
 * it writes into a scratch folder. A generated signal goes through EncodeWithCompressor, or
 * through Start, AddData and Finish by hand where a test needs an unusual order or size. The file
 * is then read back and given to ExpectWellFormedApe, which compares it with the PCM that went in.
 * The golden cases also pin size and MD5, so a change of even one output bit fails them. The
 * remaining tests cover refusals: formats, levels, paths, amounts of audio and calls out of order.
 */
#include "codecs/apecompress/ape_compressor.h"

#include <gtest/gtest.h>

#include <tuple>

#include "ape_file_checks.h"
#include "ape_test_signals.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// Field by field: PCM tag 1, 2 channels, 44100 Hz, 176400 bytes a second, 4 bytes a block, 16
// bits, no extra bytes. The derived fields must agree with the others: 2 channels * 2 bytes = 4,
// and 44100 * 4 = 176400.
const WaveFormatEx CD_FORMAT{1, 2, 44100, 176400, 4, 16, 0};

// The frame data has its own MD5 beside that of the whole file, so a failure tells where to look:
// if the frame data matches and the file does not, the difference lies in the header or seek
// table.
struct GoldenCase {
  const char* vector;
  int level;
  const char* frameDataMd5;
  std::size_t frameDataBytes;
  const char* fileMd5;
  std::size_t fileBytes;
};

// The reference encoder's output for the note's golden vectors.
const GoldenCase GOLDEN_CASES[] = {
    {"lcg", 1000, "751bd1f5b79ef238486c9a040416d48f", 412164, "07ac87e4b5602f5676607f6bcc250c71", 412248},
    {"lcg", 2000, "3d6004c1a9cbb3034191fc54811ba811", 409268, "1e5b204465dbb8771ed85653bc093222", 409352},
    {"lcg", 3000, "bad56752dd37f8fb0ce023a981da8b95", 409600, "bfa269e97e1ecffcef4034d3f64d7fb4", 409684},
    {"lcg", 4000, "9e6b4006a0cfb7c15aad8896ac2fefd4", 409644, "9ab54a5fd58ceff2f3a08a9941df5d24", 409724},
    {"lcg", 5000, "3e6586b680fe078c16b3515acd5efa3d", 409748, "11f6d14d524fef8be4478b972aa78a8f", 409828},
    {"saw", 1000, "e46b08c1170225530ad9c58bda897a86", 345604, "d8d860796110863ba3c2f1ac59278cfb", 345692},
    {"saw", 2000, "ccc877d65003ed613d13795f8f00ef68", 361500, "7efd536370543b09ed06228e3ced8644", 361588},
    {"saw", 3000, "212f0e7a0d5bab837545f3d7e9872c08", 368836, "e27af7fafbc10a9d4288061136d0d6ed", 368924},
    {"saw", 4000, "0dcf1d9c8f0d4d2419259f2e2d1cd980", 474000, "bbeceb16883eec91e7ead7e58c1bed03", 474080},
    {"saw", 5000, "83d20457c1342242e624c15969a10062", 561412, "693ced1808d809d720ada20663a79b6a", 561492},
    {"segments", 1000, "c0879825517fa270c2f69b2cfe9a32b9", 420968, "0aacd8d092d0502e350767f8bf20c7bd", 421064},
    {"segments", 2000, "e66296625392ae2b827d1653de301f0f", 415052, "dbb6401a251eac9ddd64c5d3c3c2fd5c", 415148},
    {"segments", 3000, "6acd0b10f003e3e5217718e59123d700", 415344, "31bed6cc042774c26f7a875b67033bee", 415440},
    {"segments", 4000, "dd946e2772bee46b6b9edab8c6534365", 478912, "8ed05a80439c5b8adc99e1275980eae6", 478996},
    {"segments", 5000, "639036d855f84ffa36312c6f83892169", 480828, "efaa14a510fd1ffbb22c562a1d781fbb", 480908},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GoldenCase; without it a failing case would be shown as raw bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out) { *out << golden.vector << " at " << golden.level; }

// Any name other than "lcg" and "saw" yields the segments signal, so a misspelt vector name in the
// table shows up as an MD5 mismatch, not as an error here.
Pcm GoldenVector(const std::string& name) {
  if (name == "lcg") return GoldenLcg();
  if (name == "saw") return GoldenSaw();
  return GoldenSegments();
}

// Every NN filter path this machine runs must write the reference's bytes.
class GoldenVectorTest : public testing::TestWithParam<std::tuple<GoldenCase, NNFilterPath>> {};

// The ASSERT on encoding stops the test before it reads a file that may be absent or incomplete.
// The later checks are independent, so one run reports all the mismatches.
TEST_P(GoldenVectorTest, FileIsTheReferenceEncodersByteForByte) {
  const auto& [golden, nnFilterPath] = GetParam();
  const Pcm pcm = GoldenVector(golden.vector);
  ScratchFolder folder;
  const std::string path = folder / "golden.ape";
  ASSERT_EQ(EncodeWithCompressor(pcm, golden.level, path, ODD_PIECES, nnFilterPath), APE_COMPRESS_SUCCESS);

  const Bytes file = ReadFileBytes(path);
  // Counted from the end of the file, so the slice does not depend on what the header claims. For
  // lcg at 1000 it is 412248 - 412164 = 84: 76 bytes of header and two 4-byte seek entries.
  const std::size_t frameDataOffset = file.size() - golden.frameDataBytes;
  EXPECT_EQ(Md5Hex(file.data() + frameDataOffset, golden.frameDataBytes), golden.frameDataMd5);
  EXPECT_EQ(file.size(), golden.fileBytes);
  EXPECT_EQ(Md5Hex(file), golden.fileMd5);
  ExpectWellFormedApe(file, pcm, golden.level);
}

// GoogleTest requires names that are unique and made of letters, digits and underscores, so what
// NNFilterPathName returns has to fit that too. A result starts like "lcg_1000_".
std::string GoldenCaseName(const testing::TestParamInfo<std::tuple<GoldenCase, NNFilterPath>>& info) {
  const auto& [golden, nnFilterPath] = info.param;
  return std::string(golden.vector) + "_" + std::to_string(golden.level) + "_" + NNFilterPathName(nnFilterPath);
}

// Combine pairs each golden case with each available path, so the number of tests varies with the
// machine.
INSTANTIATE_TEST_SUITE_P(AllLevelsAndPaths, GoldenVectorTest,
                         testing::Combine(testing::ValuesIn(GOLDEN_CASES), testing::ValuesIn(AvailableNNFilterPaths())),
                         GoldenCaseName);

// The sizes 3, 1, 1021, 5 and 65537 cut through samples and blocks, so leftover bytes must be
// carried from one AddData call to the next. The reference is the same audio given in a single
// call.
TEST(ApeCompressorTest, PieceSizesDoNotChangeTheFile) {
  const Pcm pcm = MixedFrames();
  ScratchFolder folder;
  ASSERT_EQ(EncodeWithCompressor(pcm, 3000, folder / "whole.ape", {pcm.size()}), APE_COMPRESS_SUCCESS);
  ASSERT_EQ(EncodeWithCompressor(pcm, 3000, folder / "odd.ape", {3, 1, 1021, 5, 65537}), APE_COMPRESS_SUCCESS);
  const Bytes whole = ReadFileBytes(folder / "whole.ape");
  EXPECT_EQ(whole, ReadFileBytes(folder / "odd.ape"));
  ExpectWellFormedApe(whole, pcm, 3000);
}

// The audio is 73729 blocks, which fills two frames, but four times as much is announced: 294916
// blocks, or four full frames and 4 blocks over. The seek table is sized for five frames at Start,
// and ExpectWellFormedApe checks that the three entries left over are zero.
TEST(ApeCompressorTest, EarlyFinishLeavesUnusedSeekEntriesZero) {
  const Pcm pcm = Sine(BLOCKS_PER_FRAME_3000 + 1);
  ScratchFolder folder;
  const std::string path = folder / "early.ape";
  CApeCompressor compressor;
  ASSERT_EQ(compressor.Start(path.c_str(), CD_FORMAT, 4 * static_cast<std::int64_t>(pcm.size()), 3000),
            APE_COMPRESS_SUCCESS);
  ASSERT_EQ(compressor.AddData(pcm.data(), pcm.size()), APE_COMPRESS_SUCCESS);
  ASSERT_EQ(compressor.Finish(), APE_COMPRESS_SUCCESS);

  const Bytes file = ReadFileBytes(path);
  EXPECT_EQ(ReadApeLayout(file).seekTable.size(), 5u);  // room for four times the audio
  ExpectWellFormedApe(file, pcm, 3000);
}

struct RefusedStart {
  const char* why;
  WaveFormatEx format;
  int level;
  int expected;
};

// Each case departs from an accepted call in its format or its level, so the expected code points
// at one cause. The last call has a valid format and level but names a subfolder that the test
// never creates.
TEST(ApeCompressorTest, RefusesWhatItCannotWrite) {
  const RefusedStart cases[] = {
      {"mono", {1, 1, 44100, 88200, 2, 16, 0}, 3000, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
      {"8-bit", {1, 2, 44100, 88200, 2, 8, 0}, 3000, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
      {"24-bit", {1, 2, 44100, 264600, 6, 24, 0}, 3000, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
      {"float", {3, 2, 44100, 352800, 8, 32, 0}, 3000, APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT},
      {"level 2500", CD_FORMAT, 2500, APE_COMPRESS_ERROR_INVALID_LEVEL},
      {"level 6000", CD_FORMAT, 6000, APE_COMPRESS_ERROR_INVALID_LEVEL},
  };
  ScratchFolder folder;
  for (const RefusedStart& refused : cases) {
    CApeCompressor compressor;
    EXPECT_EQ(compressor.Start((folder / "x.ape").c_str(), refused.format, 1000, refused.level), refused.expected)
        << refused.why;
  }
  CApeCompressor compressor;
  EXPECT_EQ(compressor.Start((folder / "missing/x.ape").c_str(), CD_FORMAT, 1000, 3000),
            APE_COMPRESS_ERROR_CANNOT_CREATE_FILE);
}

// Announcing 396 bytes leaves room for 99 of the 100 blocks. The refused 400-byte call must take
// nothing, because the next call still fits all 396 bytes, and the file must hold exactly those.
// Finish also has to work after a refusal.
TEST(ApeCompressorTest, RefusesMoreAudioThanAnnouncedAndNoAudioAtAll) {
  ScratchFolder folder;
  const Pcm pcm = Sine(100);
  CApeCompressor compressor;
  ASSERT_EQ(compressor.Start((folder / "a.ape").c_str(), CD_FORMAT, 396, 3000), APE_COMPRESS_SUCCESS);
  EXPECT_EQ(compressor.AddData(pcm.data(), 400), APE_COMPRESS_ERROR_MORE_DATA_THAN_ANNOUNCED);
  EXPECT_EQ(compressor.AddData(pcm.data(), 396), APE_COMPRESS_SUCCESS);
  EXPECT_EQ(compressor.AddData(pcm.data(), 1), APE_COMPRESS_ERROR_MORE_DATA_THAN_ANNOUNCED);
  EXPECT_EQ(compressor.Finish(), APE_COMPRESS_SUCCESS);
  ExpectWellFormedApe(ReadFileBytes(folder / "a.ape"), Pcm(pcm.begin(), pcm.begin() + 396), 3000);

  CApeCompressor empty;
  ASSERT_EQ(empty.Start((folder / "b.ape").c_str(), CD_FORMAT, 1000, 3000), APE_COMPRESS_SUCCESS);
  EXPECT_EQ(empty.AddData(pcm.data(), 3), APE_COMPRESS_SUCCESS);  // not even one whole block
  EXPECT_EQ(empty.Finish(), APE_COMPRESS_ERROR_NO_AUDIO);
}

// Finish returns the object to the not-started state, so later calls get the same error as those
// before Start. A second Start while encoding is refused without disturbing the first: the AddData
// and Finish after it still succeed.
TEST(ApeCompressorTest, CallsOutOfOrderAreRefused) {
  ScratchFolder folder;
  std::uint8_t block[4] = {};
  CApeCompressor compressor;
  EXPECT_EQ(compressor.AddData(block, 4), APE_COMPRESS_ERROR_NOT_STARTED);
  EXPECT_EQ(compressor.Finish(), APE_COMPRESS_ERROR_NOT_STARTED);
  ASSERT_EQ(compressor.Start((folder / "a.ape").c_str(), CD_FORMAT, 4, 3000), APE_COMPRESS_SUCCESS);
  EXPECT_EQ(compressor.Start((folder / "a.ape").c_str(), CD_FORMAT, 4, 3000), APE_COMPRESS_ERROR_ALREADY_STARTED);
  ASSERT_EQ(compressor.AddData(block, 4), APE_COMPRESS_SUCCESS);
  ASSERT_EQ(compressor.Finish(), APE_COMPRESS_SUCCESS);
  EXPECT_EQ(compressor.AddData(block, 4), APE_COMPRESS_ERROR_NOT_STARTED);
  EXPECT_EQ(compressor.Finish(), APE_COMPRESS_ERROR_NOT_STARTED);
}

}  // namespace
