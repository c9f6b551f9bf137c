/*
 * Parses an APE file from its raw bytes and holds it against the PCM it was made from, and also
 * supplies the loop that feeds the encoder. ReadApeLayout takes the fields at their fixed offsets,
 * and ExpectWellFormedApe uses that layout to walk the frames and recompute the CRCs and the MD5.
 * Frame positions count bytes in the stream before word reversal, so the reversal is undone before
 * any frame is cut out.
 */
#include "ape_file_checks.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include "codecs/apecompress/ape_compressor.h"

namespace {

// The at() calls throw when a file is too short, which GoogleTest reports as a failure, instead of
// reading past the end.
std::uint32_t Le16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

// Used on the stream after its words are reversed back, where the CRC stands high byte first.
// Widening before the shift keeps a byte of 0x80 or more out of the sign bit of an int.
std::uint32_t Be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes.at(at)} << 24) | (std::uint32_t{bytes.at(at + 1)} << 16) |
         (std::uint32_t{bytes.at(at + 2)} << 8) | bytes.at(at + 3);
}

// The frame data as the encoder produced it, before each word was reversed.
std::vector<std::uint8_t> LogicalStream(const std::vector<std::uint8_t>& file, std::size_t start) {
  std::vector<std::uint8_t> stream(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
  for (std::size_t i = 0; i + 4 <= stream.size(); i += 4) std::reverse(stream.begin() + i, stream.begin() + i + 4);
  return stream;
}

}  // namespace

// Mismatches are reported with EXPECT, so the layout is still filled in and returned after one.
ApeFileLayout ReadApeLayout(const std::vector<std::uint8_t>& file) {
  ApeFileLayout layout;
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "MAC ");
  EXPECT_EQ(Le16(file, 4), 3990u);
  EXPECT_EQ(Le32(file, 8), 52u);
  EXPECT_EQ(Le32(file, 12), 24u);
  layout.seekTableBytes = Le32(file, 16);
  EXPECT_EQ(Le32(file, 20), 0u) << "stored WAV header";
  layout.frameDataBytes = Le32(file, 24) | (std::uint64_t{Le32(file, 28)} << 32);
  EXPECT_EQ(Le32(file, 32), 0u) << "terminating data";
  layout.md5.assign(file.begin() + 36, file.begin() + 52);
  layout.level = static_cast<int>(Le16(file, 52));
  EXPECT_EQ(Le16(file, 54), 32u) << "format flags";
  layout.blocksPerFrame = Le32(file, 56);
  layout.finalFrameBlocks = Le32(file, 60);
  layout.totalFrames = Le32(file, 64);
  EXPECT_EQ(Le16(file, 68), 16u);
  EXPECT_EQ(Le16(file, 70), 2u);
  EXPECT_EQ(Le32(file, 72), 44100u);
  // The table follows the 52-byte and 24-byte headers, hence 76. With 20 table bytes there are
  // five entries, at 76 to 92, and the frame data begins at 96.
  for (std::uint32_t i = 0; i < layout.seekTableBytes / 4; ++i) layout.seekTable.push_back(Le32(file, 76 + 4 * i));
  layout.frameDataOffset = 76 + layout.seekTableBytes;
  return layout;
}

// The ASSERTs come first because the loops below index the seek table and the PCM with these
// values.
void ExpectWellFormedApe(const std::vector<std::uint8_t>& file, const Pcm& pcm, int level) {
  const ApeFileLayout layout = ReadApeLayout(file);
  const std::uint32_t offset = layout.frameDataOffset;
  ASSERT_EQ(layout.level, level);
  ASSERT_GE(layout.totalFrames, 1u);
  ASSERT_LE(layout.totalFrames, layout.seekTable.size());
  // For 295913 blocks at 73728 a frame this is 4 * 73728 + 1001.
  EXPECT_EQ(std::uint64_t{layout.totalFrames - 1} * layout.blocksPerFrame + layout.finalFrameBlocks, pcm.size() / 4);
  ASSERT_EQ(layout.frameDataBytes, file.size() - offset);
  EXPECT_EQ(layout.frameDataBytes % 4, 0u);

  EXPECT_EQ(layout.seekTable[0], offset);
  for (std::size_t i = layout.totalFrames; i < layout.seekTable.size(); ++i) EXPECT_EQ(layout.seekTable[i], 0u);

  const std::vector<std::uint8_t> stream = LogicalStream(file, offset);
  for (std::uint32_t frame = 0; frame < layout.totalFrames; ++frame) {
    const bool last = frame + 1 == layout.totalFrames;
    // The last frame's three-zero tail is followed by 1..4 zero pad bytes.
    const std::size_t start = layout.seekTable[frame] - offset;
    // Leaving off one byte works for every pad length: with one pad byte the three bytes checked
    // are the tail itself, with four they are pad bytes, and all must be zero.
    const std::size_t end = last ? stream.size() - 1 : layout.seekTable[frame + 1] - offset;
    ASSERT_GE(end, start + 12) << "frame " << frame;
    for (std::size_t i = end - 3; i < end; ++i) EXPECT_EQ(stream[i], 0) << "flush tail of frame " << frame;

    const std::size_t blocks = last ? layout.finalFrameBlocks : layout.blocksPerFrame;
    const std::uint8_t* framePcm = pcm.data() + std::size_t{frame} * layout.blocksPerFrame * 4;
    const auto crc = static_cast<std::uint32_t>(crc32(0, framePcm, static_cast<uInt>(blocks * 4)));
    // The stored word holds the upper 31 bits of the CRC of the frame's PCM bytes; its top bit is
    // masked off and not checked.
    EXPECT_EQ(Be32(stream, start) & 0x7FFFFFFF, crc >> 1) << "CRC of frame " << frame;
  }
  EXPECT_EQ(stream.back(), 0) << "pad";

  // Hashes the frame data as it lies in the file, words still reversed. The first 52 bytes stay
  // out, since they contain the MD5 itself at 36 to 51.
  std::vector<std::uint8_t> hashed(file.begin() + offset, file.end());
  hashed.insert(hashed.end(), file.begin() + 52, file.begin() + offset);  // header, then seek table
  EXPECT_EQ(HexText(layout.md5.data(), layout.md5.size()), Md5Hex(hashed)) << "stored MD5";
}

// Returns the first error and then skips Finish. For non-empty audio, pieceSizes needs at least
// one size above zero, or the loop would not end.
int EncodeWithCompressor(const Pcm& pcm, int level, const std::string& path,
                         const std::vector<std::size_t>& pieceSizes, NNFilterPath nnFilterPath) {
  const WaveFormatEx format{1, 2, 44100, 176400, 4, 16, 0};
  CApeCompressor compressor(nnFilterPath);
  int result = compressor.Start(path.c_str(), format, static_cast<std::int64_t>(pcm.size()), level);
  std::size_t done = 0;
  for (std::size_t i = 0; result == APE_COMPRESS_SUCCESS && done < pcm.size(); ++i) {
    // The last piece is cut to what is left: 8 bytes with ODD_PIECES go in as 1 and then 7.
    const std::size_t piece = std::min(pieceSizes[i % pieceSizes.size()], pcm.size() - done);
    result = compressor.AddData(pcm.data() + done, piece);
    done += piece;
  }
  return result == APE_COMPRESS_SUCCESS ? compressor.Finish() : result;
}
