/*
 * Turns a WAV file into a counted run of PCM frames, delivered either as decoded integers or as
 * the stored bytes. Open walks the chunks, checks the format and leaves the descriptor at the
 * first audio byte; both read methods continue from that position and take their frames off the
 * same m_nFramesLeft. A block size of zero marks a missing or refused format.
 */
#include "codecs/wav/wav_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace {

constexpr std::uint32_t kPcmFormatTag = 1;
constexpr std::uint32_t kExtensibleFormatTag = 0xFFFE;
constexpr std::uint32_t kExtensibleFormatBytes = 40;
constexpr unsigned kMaxChannels = 8;
constexpr std::size_t kBufferBytes = 1 << 16;

// Samples keep their own width instead of being scaled up, so 8-bit values run from -128 to 127.
// ParseFormat lets only 1 to 4 bytes through, which leaves 4 for the default case.
std::int32_t SampleAt(const unsigned char* at, unsigned bytes) {
  switch (bytes) {
    case 1:
      return static_cast<std::int32_t>(at[0]) - 128;  // 8-bit WAV is unsigned
    case 2:
      return static_cast<std::int16_t>(GetLe16(at));
    case 3:
      // Shift the sign bit of the 24-bit value into place, then back.
      return static_cast<std::int32_t>(GetLe32(at) << 8 & 0xFFFFFF00u) >> 8;
    default:
      return static_cast<std::int32_t>(GetLe32(at));
  }
}

}  // namespace

CWavReader::OpenResult CWavReader::Open(const std::string& path) {
  Close();
  m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m_fd < 0) return OpenResult::CannotOpen;
  if (ReadHeader()) return OpenResult::Opened;
  Close();
  return OpenResult::BadFormat;
}

void CWavReader::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_nChannels = m_nBitsPerSample = m_nSampleRate = m_nBlockAlign = 0;
  m_nTotalFrames = m_nFramesLeft = 0;
}

// Chunks are padded to an even size.
bool CWavReader::Skip(std::uint32_t chunkSize) {
  return ::lseek(m_fd, static_cast<off_t>(chunkSize) + (chunkSize & 1), SEEK_CUR) >= 0;
}

bool CWavReader::ReadExactly(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // A read may return fewer bytes than asked for, so the loop goes on until all are there; the
    // end of the file counts as failure.
    const ssize_t got = ::read(m_fd, bytes, size);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool CWavReader::ReadHeader() {
  unsigned char riff[12];
  if (!ReadExactly(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return false;
  }
  std::uint32_t dataSize = 0;
  for (;;) {
    unsigned char chunk[8];
    if (!ReadExactly(chunk, sizeof chunk)) return false;
    const std::uint32_t size = GetLe32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      dataSize = size;
      break;
    }
    const bool read = std::memcmp(chunk, "fmt ", 4) == 0 ? ParseFormat(size) : Skip(size);
    if (!read) return false;
  }
  if (m_nBlockAlign == 0) return false;  // audio before any format chunk

  struct stat status {};
  const off_t dataStart = ::lseek(m_fd, 0, SEEK_CUR);
  if (::fstat(m_fd, &status) != 0 || dataStart < 0) return false;
  const auto present = static_cast<std::uint64_t>(std::max<off_t>(status.st_size - dataStart, 0));
  // A header that announces 1000 bytes with only 600 present gives 150 frames of 4 bytes, and a
  // partial last frame is not counted.
  m_nTotalFrames = std::min<std::uint64_t>(dataSize, present) / m_nBlockAlign;
  m_nFramesLeft = m_nTotalFrames;
  // Rounded down to whole frames: 6-byte frames give 10922 * 6 = 65532 bytes.
  m_buffer.resize(kBufferBytes / m_nBlockAlign * m_nBlockAlign);
  return true;
}

bool CWavReader::ParseFormat(std::uint32_t chunkSize) {
  unsigned char format[kExtensibleFormatBytes] = {};
  // A longer chunk is accepted: of 50 bytes, 40 are kept and the other 10 are skipped below, along
  // with the padding byte of an odd size.
  const std::uint32_t kept = std::min<std::uint32_t>(chunkSize, kExtensibleFormatBytes);
  if (chunkSize < 16 || !ReadExactly(format, kept)) return false;
  if (::lseek(m_fd, static_cast<off_t>(chunkSize - kept) + (chunkSize & 1), SEEK_CUR) < 0) return false;

  std::uint32_t tag = GetLe16(format);
  // An extensible format names the real one in the first bytes of its subformat.
  if (tag == kExtensibleFormatTag && chunkSize >= kExtensibleFormatBytes) tag = GetLe16(format + 24);
  m_nChannels = GetLe16(format + 2);
  m_nSampleRate = GetLe32(format + 4);
  m_nBlockAlign = GetLe16(format + 12);
  m_nBitsPerSample = GetLe16(format + 14);
  const bool supported = tag == kPcmFormatTag && m_nChannels >= 1 && m_nChannels <= kMaxChannels &&
                         m_nBitsPerSample % 8 == 0 && m_nBitsPerSample >= 8 && m_nBitsPerSample <= 32 &&
                         m_nBlockAlign == m_nChannels * m_nBitsPerSample / 8 && m_nSampleRate > 0;
  if (!supported) m_nBlockAlign = 0;
  return supported;
}

long CWavReader::ReadFrames(std::int32_t* samples, std::size_t maxFrames) {
  // One call is also limited by m_buffer, to 16384 frames of 16-bit stereo, so fewer than asked
  // for does not mean the end; 0 does. The max avoids a division by zero when no file is open.
  const std::size_t frames =
      std::min<std::uint64_t>({maxFrames, m_nFramesLeft, m_buffer.size() / std::max(m_nBlockAlign, 1u)});
  if (frames == 0) return 0;
  if (!ReadExactly(m_buffer.data(), frames * m_nBlockAlign)) return -1;
  const unsigned bytesPerSample = m_nBitsPerSample / 8;
  const std::size_t count = frames * m_nChannels;
  for (std::size_t i = 0; i < count; ++i) samples[i] = SampleAt(&m_buffer[i * bytesPerSample], bytesPerSample);
  m_nFramesLeft -= frames;
  return static_cast<long>(frames);
}

long CWavReader::ReadStoredFrames(unsigned char* bytes, std::size_t maxFrames) {
  const std::size_t frames = std::min<std::uint64_t>(maxFrames, m_nFramesLeft);
  if (frames == 0) return 0;
  // The bytes go straight to the caller, so m_buffer sets no limit here.
  if (!ReadExactly(bytes, frames * m_nBlockAlign)) return -1;
  m_nFramesLeft -= frames;
  return static_cast<long>(frames);
}

WaveFormatEx CWavReader::GetFormat() const {
  // An extensible file is described as plain PCM too. The byte rate is worked out here, not taken
  // from the file: 44100 * 4 = 176400.
  return {static_cast<std::uint16_t>(kPcmFormatTag), static_cast<std::uint16_t>(m_nChannels), m_nSampleRate,
          m_nSampleRate * m_nBlockAlign, static_cast<std::uint16_t>(m_nBlockAlign),
          static_cast<std::uint16_t>(m_nBitsPerSample), 0};
}
