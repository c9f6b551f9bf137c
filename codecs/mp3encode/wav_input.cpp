/*
 * Opens a WAVE file, walks its chunks to the audio and then hands out sample frames as two arrays
 * of full-range ints. ReadHeader leaves the stream at the first audio byte and ReadFormat fixes
 * the frame layout, so Read only carries on from there, with m_nDataLeft counting down the bytes
 * to come. A channel count of zero means that no usable format has been seen. Open must succeed
 * before Read is called.
 */
#include "codecs/mp3encode/wav_input.h"

#include <cstring>

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kFileBufferBytes = 1 << 16;

std::uint32_t Le(const std::uint8_t* at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

bool ReadExactly(std::FILE* file, void* into, std::size_t size) { return std::fread(into, 1, size, file) == size; }

}  // namespace

CWavInput::~CWavInput() { Close(); }

CWavInput::OpenResult CWavInput::Open(const std::string& path) {
  Close();
  m_pFile = std::fopen(path.c_str(), "rb");
  if (m_pFile == nullptr) return OpenResult::CannotOpen;
  // The C library takes a buffer size only before the first read from the stream.
  std::setvbuf(m_pFile, nullptr, _IOFBF, kFileBufferBytes);
  if (ReadHeader()) return OpenResult::Opened;
  Close();
  return OpenResult::BadFormat;
}

void CWavInput::Close() {
  if (m_pFile != nullptr) std::fclose(m_pFile);
  m_pFile = nullptr;
  // A count left from an earlier file would let ReadHeader accept a file that has no format chunk.
  m_nChannels = 0;
}

// Walks the chunks up to "data"; "fmt " must come before it.
bool CWavInput::ReadHeader() {
  std::uint8_t riff[12];
  if (!ReadExactly(m_pFile, riff, sizeof riff)) return false;
  if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return false;
  for (;;) {
    std::uint8_t chunk[8];
    if (!ReadExactly(m_pFile, chunk, sizeof chunk)) return false;
    const std::uint32_t size = Le(chunk + 4, 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      m_nDataBytes = m_nDataLeft = size;
      return m_nChannels != 0;
    }
    const bool read = std::memcmp(chunk, "fmt ", 4) == 0 ? ReadFormat(size) : Skip(size);
    if (!read) return false;
  }
}

bool CWavInput::ReadFormat(std::uint32_t chunkSize) {
  std::uint8_t format[40] = {};
  // Sizes outside 16 to 40 are refused, so the read cannot overrun the buffer; an 18-byte chunk
  // fits.
  if (chunkSize < 16 || chunkSize > sizeof format) return false;
  if (!ReadExactly(m_pFile, format, chunkSize) || !Skip(chunkSize % 2)) return false;
  std::uint32_t tag = Le(format, 2);
  // An extensible format names the real one in the first two bytes of its subformat.
  if (tag == kFormatExtensible && chunkSize >= 40) tag = Le(format + 24, 2);
  m_nChannels = static_cast<int>(Le(format + 2, 2));
  m_nSampleRate = static_cast<int>(Le(format + 4, 4));
  m_nBlockAlign = Le(format + 12, 2);
  const std::uint32_t bits = Le(format + 14, 2);
  m_nBytesPerSample = static_cast<int>(bits / 8);
  // Read divides by the block size and Unpack steps by it, so it must match the samples exactly: 2
  // channels of 2 bytes need 4.
  const bool supported = tag == kFormatPcm && (m_nChannels == 1 || m_nChannels == 2) && bits % 8 == 0 &&
                         bits >= 8 && bits <= 32 && m_nSampleRate > 0 &&
                         m_nBlockAlign == static_cast<std::uint32_t>(m_nChannels * m_nBytesPerSample);
  if (!supported) m_nChannels = 0;
  return supported;
}

// Chunks are padded to an even size.
bool CWavInput::Skip(std::uint32_t chunkSize) {
  const long padded = static_cast<long>(chunkSize) + static_cast<long>(chunkSize % 2);
  // fseek can succeed beyond the end of the file; reading the next chunk header then fails, and
  // that refuses the file.
  return std::fseek(m_pFile, padded, SEEK_CUR) == 0;
}

long CWavInput::Read(std::size_t maxFrames, std::vector<int>& left, std::vector<int>& right) {
  // With 4-byte frames, asking for 1000 wants 4000 bytes, but 600 left in the chunk cut that to
  // 600, or 150 frames.
  const std::uint64_t wanted = std::min<std::uint64_t>(maxFrames * m_nBlockAlign, m_nDataLeft);
  m_buffer.resize(static_cast<std::size_t>(wanted));
  const std::size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_pFile);
  if (got < m_buffer.size() && std::ferror(m_pFile)) return -1;
  m_nDataLeft -= got;
  // A file cut short ends here; a partial sample frame at its end is dropped.
  if (got < m_buffer.size()) m_nDataLeft = 0;
  const std::size_t frames = got / m_nBlockAlign;
  Unpack(frames, left, right);
  return static_cast<long>(frames);
}

void CWavInput::Unpack(std::size_t frames, std::vector<int>& left, std::vector<int>& right) const {
  left.resize(frames);
  right.resize(frames);
  const std::uint8_t* at = m_buffer.data();
  for (std::size_t i = 0; i < frames; ++i, at += m_nBlockAlign) {
    left[i] = SampleAt(at);
    right[i] = m_nChannels == 2 ? SampleAt(at + m_nBytesPerSample) : left[i];
  }
}

// Little-endian samples, signed except at 8 bits, moved to the top of an int.
int CWavInput::SampleAt(const std::uint8_t* at) const {
  // A 16-bit 0x8000 becomes 0x80000000, the lowest int. An 8-bit 0x80, which is silence, gives the
  // same bits, and flipping the top one turns them into 0.
  const std::uint32_t raw = Le(at, m_nBytesPerSample) << (32 - 8 * m_nBytesPerSample);
  const std::uint32_t centred = m_nBytesPerSample == 1 ? raw ^ 0x80000000u : raw;
  return static_cast<int>(centred);
}
