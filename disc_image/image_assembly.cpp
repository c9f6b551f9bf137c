/*
 * Keeps the gathered WAV file a disc image is built in. Create must come first: it writes the
 * header and sets the full length, after which PlaceWavFile and PlaceAudio overwrite stretches of
 * it and Commit gives it its name. A position depends on the sector alone, so tracks can be placed
 * in any order.
 */
#include "disc_image/image_assembly.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "codecs/wav/wav_header.h"
#include "encoders/track_output_file.h"
#include "platform/copy_bytes.h"
#include "platform/cd_device.h"
#include "platform/write_all.h"

namespace {

constexpr off_t kSectorBytes = CdDevice::kSectorBytes;

// A WAV image is this file itself, so it takes the canonical header.
off_t AudioOffset(int imageSector) {
  return static_cast<off_t>(kCanonicalWavHeaderBytes) + imageSector * kSectorBytes;
}

// A descriptor of its own, so that its position is no one else's.
class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : m_fd(::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW)) {}
  ~OpenFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int Fd() const { return m_fd; }
  bool SeekTo(off_t offset) const { return m_fd >= 0 && ::lseek(m_fd, offset, SEEK_SET) == offset; }
  // Closing is where a delayed write may fail.
  bool Close() {
    // Cleared before the close, so the destructor does not close the same descriptor number again.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

}  // namespace

TrackFailure ImageAssembly::Create(const std::string& finalPath, int sectors) {
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(sectors) * kSectorBytes;
  // This also guards the cast to 32 bits below. A negative count wraps to a huge dataBytes, but
  // the first test catches it anyway.
  if (sectors <= 0 || dataBytes > kMaxCanonicalWavDataBytes) return TrackFailure::TooLong;
  m_file = PendingFile::Create(finalPath);
  if (!m_file.IsOpen()) return OutputFailure(errno);
  OpenFile file(m_file.Path(), O_WRONLY);
  const auto header = BuildCanonicalWavHeader(kCdAudioFormat, static_cast<std::uint32_t>(dataBytes));
  // ftruncate extends the file with zeros, silence in CD audio, so its length fits the header from
  // the start and a stretch not yet written is silent.
  const bool made = file.Fd() >= 0 && WriteAll(file.Fd(), header.data(), header.size()) &&
                    ::ftruncate(file.Fd(), AudioOffset(sectors)) == 0;
  if (made && file.Close()) return TrackFailure::None;
  // Taken before Discard, which may change errno.
  const TrackFailure failure = OutputFailure(errno);
  m_file.Discard();
  return failure;
}

TrackFailure ImageAssembly::Commit() { return m_file.Commit() ? TrackFailure::None : OutputFailure(errno); }

TrackFailure ImageAssembly::PlaceWavFile(const std::string& wavPath, int imageSector, int sectors) const {
  OpenFile from(wavPath, O_RDONLY);
  // Skips the track file's own header, whose size is a separate constant from the image's.
  if (!from.SeekTo(static_cast<off_t>(kWavHeaderBytes))) return TrackFailure::TempFileWrite;
  OpenFile to(m_file.Path(), O_WRONLY);
  // A failed open shows up here too, since SeekTo refuses a negative descriptor.
  if (!to.SeekTo(AudioOffset(imageSector)) || !CopyBytes(from.Fd(), to.Fd(), sectors * kSectorBytes) || !to.Close()) {
    return OutputFailure(errno);
  }
  return TrackFailure::None;
}

TrackFailure ImageAssembly::PlaceAudio(const std::uint8_t* data, std::size_t size, int imageSector) const {
  OpenFile to(m_file.Path(), O_WRONLY);
  if (!to.SeekTo(AudioOffset(imageSector)) || !WriteAll(to.Fd(), data, size) || !to.Close()) {
    return OutputFailure(errno);
  }
  return TrackFailure::None;
}
