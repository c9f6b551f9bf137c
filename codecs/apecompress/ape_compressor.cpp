/*
 * Cuts incoming PCM into fixed-size frames, encodes them one by one and writes them behind space
 * reserved for the file's front blocks. Start sizes the seek table from the announced length,
 * because the frame data begins right after it and cannot move later. AddData collects bytes in
 * m_pcm and encodes whenever a frame is full; Finish encodes the remainder, pads the stream and
 * goes back to fill in the front. m_state enforces that order, and a failed write or an empty
 * stream ends in Failed with the file closed.
 */
#include "codecs/apecompress/ape_compressor.h"

#include <algorithm>

#include "codecs/apecompress/ape_header.h"
#include "codecs/apecompress/compression_level.h"

namespace {

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;
constexpr std::uint32_t BYTES_PER_BLOCK = 4;

bool IsSixteenBitStereoPcm(const WaveFormatEx& format) {
  return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels == 2 && format.wBitsPerSample == 16 &&
         format.nBlockAlign == BYTES_PER_BLOCK && format.nSamplesPerSec > 0;
}

}  // namespace

CApeCompressor::CApeCompressor(NNFilterPath path) : m_path(path) {}

CApeCompressor::~CApeCompressor() { CloseFile(); }

// Clearing the pointer makes a second call harmless, as when the destructor runs after Fail.
void CApeCompressor::CloseFile() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

int CApeCompressor::Fail(int result) {
  m_state = State::Failed;
  CloseFile();
  return result;
}

int CApeCompressor::Start(const char* path, const WaveFormatEx& format, std::int64_t maxAudioBytes, int level) {
  // Only an Idle object can start, so one compressor writes one file. The argument checks below
  // leave the state Idle, and Start may be called again after them.
  if (m_state != State::Idle) return APE_COMPRESS_ERROR_ALREADY_STARTED;
  if (path == nullptr || maxAudioBytes < 0) return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  if (!IsSixteenBitStereoPcm(format)) return APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT;
  if (!IsValidCompressionLevel(level)) return APE_COMPRESS_ERROR_INVALID_LEVEL;

  m_level = level;
  m_sampleRate = format.nSamplesPerSec;
  m_blocksPerFrame = BlocksPerFrame(level);
  m_bytesLeft = static_cast<std::uint64_t>(maxAudioBytes);
  const std::uint64_t blocks = m_bytesLeft / BYTES_PER_BLOCK;
  // Rounds up so that a short last frame gets its entry: 73729 blocks at 73728 per frame give 2.
  // The minimum of 1 keeps the table from being empty when less than one block is announced.
  const std::uint64_t frames = std::max<std::uint64_t>(1, (blocks + m_blocksPerFrame - 1) / m_blocksPerFrame);
  m_seekTable.assign(frames, 0);
  m_frameEncoder = std::make_unique<CFrameEncoder>(level, m_path);
  m_pcm.reserve(std::size_t{m_blocksPerFrame} * BYTES_PER_BLOCK);
  const int result = OpenFile(path);
  if (result == APE_COMPRESS_SUCCESS) m_state = State::Started;
  return result;
}

int CApeCompressor::OpenFile(const char* path) {
  m_file = std::fopen(path, "wb");
  if (m_file == nullptr) return APE_COMPRESS_ERROR_CANNOT_CREATE_FILE;
  // Placeholders for descriptor, header and seek table, rewritten by Finish.
  const std::uint32_t seekTableBytes = static_cast<std::uint32_t>(m_seekTable.size() * 4);
  // One seek entry gives 52 + 24 + 4 = 80. The three sizes are multiples of 4, so frame data
  // starts word-aligned as the writer requires.
  m_frameDataOffset = APE_DESCRIPTOR_BYTES + APE_HEADER_BYTES + seekTableBytes;
  const std::vector<std::uint8_t> placeholder(m_frameDataOffset, 0);
  if (std::fwrite(placeholder.data(), 1, placeholder.size(), m_file) != placeholder.size()) {
    return Fail(APE_COMPRESS_ERROR_WRITE_FAILED);
  }
  // Created after the placeholder is written, so that neither its MD5 nor its position counts
  // those bytes.
  m_writer = std::make_unique<CFrameDataWriter>(m_file);
  return APE_COMPRESS_SUCCESS;
}

int CApeCompressor::AddData(const std::uint8_t* data, std::size_t bytes) {
  if (m_state == State::Failed) return APE_COMPRESS_ERROR_WRITE_FAILED;
  if (m_state != State::Started) return APE_COMPRESS_ERROR_NOT_STARTED;
  if (data == nullptr && bytes > 0) return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  // An oversized piece is refused whole, before any of it is buffered. This limit also keeps
  // m_frames inside the seek table, which was sized from the same announced length.
  if (bytes > m_bytesLeft) return APE_COMPRESS_ERROR_MORE_DATA_THAN_ANNOUNCED;
  m_bytesLeft -= bytes;

  const std::size_t frameBytes = std::size_t{m_blocksPerFrame} * BYTES_PER_BLOCK;
  while (bytes > 0) {
    // Takes what the open frame still lacks. With 294912-byte frames and 294000 bytes buffered, a
    // 2000-byte call gives 912 to this frame and leaves 1088 for the next.
    const std::size_t piece = std::min(bytes, frameBytes - m_pcm.size());
    m_pcm.insert(m_pcm.end(), data, data + piece);
    data += piece;
    bytes -= piece;
    if (m_pcm.size() == frameBytes) {
      const int result = EncodeFrame(m_blocksPerFrame);
      if (result != APE_COMPRESS_SUCCESS) return result;
    }
  }
  return APE_COMPRESS_SUCCESS;
}

int CApeCompressor::EncodeFrame(std::uint32_t blocks) {
  // The position must be read before Write advances it, since the entry points at the frame's
  // start.
  m_seekTable[m_frames] = static_cast<std::uint32_t>(m_frameDataOffset + m_writer->Position());
  if (!m_writer->Write(m_frameEncoder->EncodeFrame(m_pcm.data(), blocks))) {
    return Fail(APE_COMPRESS_ERROR_WRITE_FAILED);
  }
  ++m_frames;
  m_lastFrameBlocks = blocks;
  m_pcm.clear();
  return APE_COMPRESS_SUCCESS;
}

int CApeCompressor::Finish() {
  if (m_state == State::Failed) return APE_COMPRESS_ERROR_WRITE_FAILED;
  if (m_state != State::Started) return APE_COMPRESS_ERROR_NOT_STARTED;
  // Integer division drops a partial block: 10 leftover bytes code 2 blocks and lose 2 bytes.
  const auto blocks = static_cast<std::uint32_t>(m_pcm.size() / BYTES_PER_BLOCK);
  if (blocks > 0) {
    const int result = EncodeFrame(blocks);
    if (result != APE_COMPRESS_SUCCESS) return result;
  }
  // A file without frames is not a valid APE file.
  if (m_frames == 0) return Fail(APE_COMPRESS_ERROR_NO_AUDIO);
  // Padding has to come before the headers, because WriteHeaders records the stream length and
  // takes the digest, and both must include the pad bytes.
  if (!m_writer->PadToWord()) return Fail(APE_COMPRESS_ERROR_WRITE_FAILED);
  const int result = WriteHeaders();
  if (result != APE_COMPRESS_SUCCESS) return result;
  m_state = State::Finished;
  return APE_COMPRESS_SUCCESS;
}

int CApeCompressor::WriteHeaders() {
  const ApeStreamInfo info{m_level, m_blocksPerFrame, m_lastFrameBlocks, m_frames, m_sampleRate};
  const std::vector<std::uint8_t> header = HeaderBytes(info);
  const std::vector<std::uint8_t> seekTable = SeekTableBytes(m_seekTable);
  // The MD5 covers the frame data, then the header, then the seek table.
  m_writer->HashMore(header);
  m_writer->HashMore(seekTable);
  // The digest is taken once, after the last HashMore: nettle's md5_digest also resets the
  // context.
  std::vector<std::uint8_t> front =
      DescriptorBytes(static_cast<std::uint32_t>(seekTable.size()), m_writer->Position(), m_writer->Digest());
  front.insert(front.end(), header.begin(), header.end());
  front.insert(front.end(), seekTable.begin(), seekTable.end());

  // The new front has exactly the placeholder's length, as the seek table keeps its size from
  // Start, so the first frame is not overwritten.
  const bool written = std::fseek(m_file, 0, SEEK_SET) == 0 &&
                       std::fwrite(front.data(), 1, front.size(), m_file) == front.size();
  // fclose flushes buffered output, so its failure counts as a failed write. It runs even if the
  // write failed, and m_file is cleared before Fail could close it again.
  const bool closed = std::fclose(m_file) == 0;
  m_file = nullptr;
  return written && closed ? APE_COMPRESS_SUCCESS : Fail(APE_COMPRESS_ERROR_WRITE_FAILED);
}
