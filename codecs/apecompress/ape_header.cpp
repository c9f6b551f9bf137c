/*
 * Serialises the three blocks that precede the frame data into byte vectors, with fields placed at
 * fixed offsets in zero-filled buffers. Nothing here touches the file: the caller hashes the
 * header and seek table first, then builds the descriptor, which carries the resulting MD5.
 */
#include "codecs/apecompress/ape_header.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace {

constexpr std::uint16_t FILE_VERSION = 3990;
// Decoders synthesise the WAV header: none is stored.
constexpr std::uint16_t FORMAT_FLAG_CREATE_WAV_HEADER = 32;

}  // namespace

std::vector<std::uint8_t> DescriptorBytes(std::uint32_t seekTableBytes, std::uint64_t frameDataBytes,
                                          const Md5Digest& md5) {
  // The zero fill matters, as bytes 6 and 7, between the version and the next field, are never
  // set.
  std::vector<std::uint8_t> bytes(APE_DESCRIPTOR_BYTES, 0);
  std::uint8_t* at = bytes.data();
  // The count of 4 leaves out the literal's terminating null.
  std::copy_n("MAC ", 4, at);
  PutLe16(at + 4, FILE_VERSION);
  PutLe32(at + 8, APE_DESCRIPTOR_BYTES);
  PutLe32(at + 12, APE_HEADER_BYTES);
  PutLe32(at + 16, seekTableBytes);
  PutLe32(at + 20, 0);  // stored WAV header bytes
  PutLe64(at + 24, frameDataBytes);
  PutLe32(at + 32, 0);  // terminating data bytes
  // Sixteen bytes from offset 36 end exactly at the descriptor's 52.
  std::copy(md5.begin(), md5.end(), at + 36);
  return bytes;
}

std::vector<std::uint8_t> HeaderBytes(const ApeStreamInfo& info) {
  std::vector<std::uint8_t> bytes(APE_HEADER_BYTES, 0);
  std::uint8_t* at = bytes.data();
  PutLe16(at, static_cast<std::uint16_t>(info.level));
  PutLe16(at + 2, FORMAT_FLAG_CREATE_WAV_HEADER);
  PutLe32(at + 4, info.blocksPerFrame);
  PutLe32(at + 8, info.finalFrameBlocks);
  PutLe32(at + 12, info.totalFrames);
  PutLe16(at + 16, 16);  // bits per sample
  PutLe16(at + 18, 2);   // channels
  PutLe32(at + 20, info.sampleRate);
  return bytes;
}

std::vector<std::uint8_t> SeekTableBytes(const std::vector<std::uint32_t>& frameOffsets) {
  std::vector<std::uint8_t> bytes(frameOffsets.size() * 4);
  // Unused entries are written too, as zeros, which keeps the table at its reserved size.
  for (std::size_t i = 0; i < frameOffsets.size(); ++i) PutLe32(bytes.data() + 4 * i, frameOffsets[i]);
  return bytes;
}
