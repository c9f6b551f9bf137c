/*
 * Encodes short generated signals as frames and checks the bytes. The header words are compared
 * with a CRC computed by zlib and with the flags each signal calls for, and a silent frame is
 * compared with its fixed content. The other tests compare two encoders with each other: one
 * filter path against the plain one, and a used encoder against a fresh one.
 */
#include "codecs/apecompress/frame_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "ape_test_signals.h"

namespace {

std::uint32_t BigEndianWord(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  // Each byte is widened to 32 unsigned bits first, so a top byte of 0x80 or more is not shifted
  // into the sign of an int.
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
         bytes[at + 3];
}

Pcm WithRightChannelOf(const Pcm& left, const Pcm& right) {
  Pcm pcm = left;
  // A block is four bytes, left sample then right, so bytes 2 and 3, 6 and 7 and so on are
  // replaced. The right signal must be at least as long as the left.
  for (std::size_t i = 2; i < pcm.size(); i += 4) {
    pcm[i] = right[i];
    pcm[i + 1] = right[i + 1];
  }
  return pcm;
}

struct FlagsCase {
  const char* what;
  Pcm pcm;
  std::uint32_t flags;
};

TEST(FrameEncoderTest, CrcWordAndFlagsWordAsTheReferenceSetsThem) {
  const std::uint32_t blocks = 5000;
  const FlagsCase cases[] = {
      {"stereo", Sine(blocks), 0},
      {"right silent", WithRightChannelOf(Sine(blocks), Silence(blocks)), FRAME_RIGHT_SILENT},
      {"left silent", WithRightChannelOf(Silence(blocks), Sine(blocks)), FRAME_LEFT_SILENT},
      {"left equals right", MonoSine(blocks), FRAME_PSEUDO_STEREO},
      {"silence", Silence(blocks), FRAME_RIGHT_SILENT | FRAME_LEFT_SILENT | FRAME_PSEUDO_STEREO},
  };
  // One encoder takes all the cases in turn, so flags carried over from an earlier frame would
  // show.
  CFrameEncoder encoder(3000, FastestNNFilterPath());
  for (const FlagsCase& test : cases) {
    const std::vector<std::uint8_t> bytes = encoder.EncodeFrame(test.pcm.data(), blocks);
    const auto crc = static_cast<std::uint32_t>(crc32(0, test.pcm.data(), static_cast<uInt>(test.pcm.size())));
    const std::uint32_t crcWord = BigEndianWord(bytes, 0);
    // The word holds the CRC shifted right by one, which drops its lowest bit and frees the top
    // bit to announce a flags word.
    EXPECT_EQ(crcWord & 0x7FFFFFFF, crc >> 1) << test.what;
    EXPECT_EQ((crcWord >> 31) != 0, test.flags != 0) << test.what;
    if (test.flags != 0) {
      EXPECT_EQ(BigEndianWord(bytes, 4), test.flags) << test.what;
    }
  }
}

TEST(FrameEncoderTest, SilentFrameCodesNothing) {
  const Pcm pcm = Silence(BLOCKS_PER_FRAME_3000);
  CFrameEncoder encoder(3000, FastestNNFilterPath());
  const std::vector<std::uint8_t> bytes = encoder.EncodeFrame(pcm.data(), BLOCKS_PER_FRAME_3000);
  // Four bytes of CRC, four of flags and the five-byte tail of a range coder that was given
  // nothing; no sample adds a byte.
  ASSERT_EQ(bytes.size(), 13u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 4, bytes.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 7, 0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST(FrameEncoderTest, EveryPathWritesThePlainPathsBytesAtEveryLevel) {
  const std::uint32_t blocks = 60000;
  for (const NNFilterPath path : AvailableNNFilterPaths()) {
    for (const Pcm& pcm : {FullScaleNoise(blocks), FullScaleSquare(blocks), Sine(blocks), MonoSine(blocks)}) {
      for (const int level : {2000, 3000, 4000, 5000}) {
        // Both encoders are made anew for each signal and level, so a difference comes from the
        // path alone.
        CFrameEncoder plain(level, NNFilterPath::Plain);
        CFrameEncoder vector(level, path);
        EXPECT_EQ(plain.EncodeFrame(pcm.data(), blocks), vector.EncodeFrame(pcm.data(), blocks))
            << NNFilterPathName(path) << " at level " << level;
      }
    }
  }
}

TEST(FrameEncoderTest, EveryFrameStartsFromTheSameState) {
  const Pcm first = FullScaleNoise(3000);
  const Pcm second = Sine(3000);
  CFrameEncoder fresh(5000, FastestNNFilterPath());
  CFrameEncoder used(5000, FastestNNFilterPath());
  // The result is dropped: this call only leaves the encoder with adapted state, which the next
  // frame must not see.
  used.EncodeFrame(first.data(), 3000);
  EXPECT_EQ(used.EncodeFrame(second.data(), 3000), fresh.EncodeFrame(second.data(), 3000));
}

}  // namespace
