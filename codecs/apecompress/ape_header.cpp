#include "codecs/apecompress/ape_header.h"

namespace {

constexpr std::uint16_t FILE_VERSION = 3990;
// Decoders synthesise the WAV header: none is stored.
constexpr std::uint16_t FORMAT_FLAG_CREATE_WAV_HEADER = 32;

void Put16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Put16(bytes, value & 0xFFFF);
  Put16(bytes, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> DescriptorBytes(std::uint32_t seekTableBytes, std::uint64_t frameDataBytes,
                                          const Md5Digest& md5) {
  std::vector<std::uint8_t> bytes = {'M', 'A', 'C', ' '};
  Put16(bytes, FILE_VERSION);
  Put16(bytes, 0);
  Put32(bytes, APE_DESCRIPTOR_BYTES);
  Put32(bytes, APE_HEADER_BYTES);
  Put32(bytes, seekTableBytes);
  Put32(bytes, 0);  // stored WAV header bytes
  Put32(bytes, static_cast<std::uint32_t>(frameDataBytes));
  Put32(bytes, static_cast<std::uint32_t>(frameDataBytes >> 32));
  Put32(bytes, 0);  // terminating data bytes
  bytes.insert(bytes.end(), md5.begin(), md5.end());
  return bytes;
}

std::vector<std::uint8_t> HeaderBytes(const ApeStreamInfo& info) {
  std::vector<std::uint8_t> bytes;
  Put16(bytes, static_cast<std::uint32_t>(info.level));
  Put16(bytes, FORMAT_FLAG_CREATE_WAV_HEADER);
  Put32(bytes, info.blocksPerFrame);
  Put32(bytes, info.finalFrameBlocks);
  Put32(bytes, info.totalFrames);
  Put16(bytes, 16);  // bits per sample
  Put16(bytes, 2);   // channels
  Put32(bytes, info.sampleRate);
  return bytes;
}

std::vector<std::uint8_t> SeekTableBytes(const std::vector<std::uint32_t>& frameOffsets) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint32_t offset : frameOffsets) Put32(bytes, offset);
  return bytes;
}
