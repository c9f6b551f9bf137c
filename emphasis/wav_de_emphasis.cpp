/*
 * Runs the de-emphasis filter over a WAV file's audio and writes the result back over it. The WAV
 * reader checks the format and counts the frames, and the file is then opened again for reading
 * and writing. A failure midway leaves the earlier pieces filtered, so the same file must not be
 * run through again.
 */
#include "emphasis/wav_de_emphasis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "codecs/wav/wav_reader.h"
#include "emphasis/de_emphasis_filter.h"

namespace {

constexpr std::size_t kFramesPerPiece = 588 * 64;
constexpr unsigned kBytesPerFrame = 4;

class Descriptor {
 public:
  explicit Descriptor(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)) {}
  ~Descriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// The filtered audio goes back where it was read from, piece by piece.
std::string FilterInPlace(int fd, off_t start, std::uint64_t frames) {
  // One filter serves the whole file, since it carries its state across pieces; a new one for each
  // piece would break the signal at every join.
  DeEmphasisFilter filter;
  std::vector<std::int16_t> piece(kFramesPerPiece * DeEmphasisFilter::kChannels);
  for (std::uint64_t done = 0; done < frames;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(frames - done, kFramesPerPiece));
    const std::size_t bytes = count * kBytesPerFrame;
    const off_t at = start + static_cast<off_t>(done * kBytesPerFrame);
    if (::pread(fd, piece.data(), bytes, at) != static_cast<ssize_t>(bytes)) return std::strerror(errno);
    filter.Process(piece.data(), count);
    if (::pwrite(fd, piece.data(), bytes, at) != static_cast<ssize_t>(bytes)) return std::strerror(errno);
    done += count;
  }
  return {};
}

}  // namespace

std::string DeEmphasizeWavFile(const std::string& path) {
  std::uint64_t frames = 0;
  {
    CWavReader reader;
    if (reader.Open(path) != CWavReader::OpenResult::Opened) return "not a WAV file";
    if (reader.GetChannels() != 2 || reader.GetBitsPerSample() != 16) return "not 16-bit stereo";
    frames = reader.GetTotalFrames();
  }
  const Descriptor file(path);
  struct stat status {};
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0) return std::strerror(errno);
  const auto audioBytes = static_cast<off_t>(frames * kBytesPerFrame);
  // This also keeps the start offset below from going negative.
  if (status.st_size < audioBytes) return "audio cut short";
  // The audio's start is counted back from the file's end, so the header may have any length: 1044
  // bytes with 250 frames start at 44.
  return FilterInPlace(file.Get(), status.st_size - audioBytes, frames);
}
