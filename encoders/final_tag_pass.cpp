#include "encoders/final_tag_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "core/rip_worker.h"
#include "encoders/track_output_file.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"
#include "tags/lyrics_text.h"
#include "tags/modern_tag_writer.h"

namespace {

constexpr std::size_t kId3v1Bytes = 128;
constexpr std::size_t kCopyBufferBytes = 1 << 20;

using Id3v1Block = std::array<char, kId3v1Bytes>;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return m_fd; }
  // A close that fails may have lost written bytes.
  bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

 private:
  int m_fd;
};

bool ReadAt(int fd, char* buffer, std::size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset) == static_cast<ssize_t>(size);
}

// Copies the first bytes of one file into another, from where each stands.
bool CopyBytes(int from, int to, off_t count) {
  std::string buffer(kCopyBufferBytes, '\0');
  while (count > 0) {
    const ssize_t got = ::read(from, buffer.data(), static_cast<std::size_t>(std::min<off_t>(count, kCopyBufferBytes)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
    count -= got;
  }
  return true;
}

// The file without its last 128 bytes, which must be an ID3v1 block, into
// the copy; the block itself into block.
TrackFailure CopyWithoutId3v1(const std::string& path, const std::string& copyPath, Id3v1Block& block) {
  const FileDescriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0) return OutputFailure(errno);
  const off_t audioBytes = status.st_size - static_cast<off_t>(kId3v1Bytes);
  // Only a file ending as our writer ends it is cut: anything else is not ours to change.
  if (audioBytes < 0 || !ReadAt(source.Get(), block.data(), block.size(), audioBytes) ||
      std::memcmp(block.data(), "TAG", 3) != 0) {
    return TrackFailure::TagNotWritten;
  }
  FileDescriptor copy(::open(copyPath.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (copy.Get() < 0 || !CopyBytes(source.Get(), copy.Get(), audioBytes) || !copy.Close()) return OutputFailure(errno);
  return TrackFailure::None;
}

TrackFailure AppendBlock(const std::string& copyPath, const Id3v1Block& block) {
  FileDescriptor copy(::open(copyPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (copy.Get() < 0 || !WriteAll(copy.Get(), block.data(), block.size()) || !copy.Close()) {
    return OutputFailure(errno);
  }
  return TrackFailure::None;
}

// The file at path gets the fields on a copy that replaces it only when whole.
TrackFailure RetagFile(const std::string& path, TaggedFormat format, const ModernTagFields& fields) {
  PendingFile copy = PendingFile::Create(path);
  if (!copy.IsOpen()) return OutputFailure(errno);
  Id3v1Block block{};
  TrackFailure failure = CopyWithoutId3v1(path, copy.Path(), block);
  if (failure != TrackFailure::None) return failure;
  const TagWriteResult tagged = WriteModernTag(copy.Path(), format, fields);
  if (!tagged.written) {
    std::fprintf(stderr, "velbrin: %s: %s\n", path.c_str(), tagged.reason.c_str());
    return TrackFailure::TagNotWritten;
  }
  failure = AppendBlock(copy.Path(), block);
  if (failure != TrackFailure::None) return failure;
  return copy.Commit() ? TrackFailure::None : OutputFailure(errno);
}

std::string LyricsPath(const LyricsBlock& lyrics, int track) {
  const auto index = static_cast<std::size_t>(track - 1);
  if (!lyrics || index >= lyrics->size()) return {};
  return (*lyrics)[index].path;
}

// The lyrics file's text; empty when no lyrics were found for the track.
std::string LyricsOf(const LyricsBlock& lyrics, int track) {
  const std::string path = LyricsPath(lyrics, track);
  if (path.empty()) return {};
  std::ifstream file(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return LyricsTextAsUtf8(bytes);
}

ModernTagFields LateFields(const LateTagSources& sources, int track) {
  ModernTagFields fields;
  fields.lyrics = LyricsOf(sources.lyrics, track);
  if (sources.trackGain) fields.trackGain = sources.trackGain(track);
  fields.albumGain = sources.albumGain;
  return fields;
}

bool HoldsAnything(const ModernTagFields& fields) {
  return !fields.lyrics.empty() || fields.trackGain || fields.albumGain;
}

}  // namespace

std::vector<int> RunFinalTagPass(const CTrackJob& job, const LateTagSources& sources) {
  std::vector<int> failed;
  if (job.GetAlbumTags().mode == TagMode::Id3v1Only) return failed;
  for (int track = 1; track <= job.GetCount(); ++track) {
    const std::string& path = job.GetPath(track);
    const std::optional<TaggedFormat> format = TaggedFormatOf(path);
    if (!format || GetTrackStatus(track).state != TrackState::Done) continue;
    const ModernTagFields fields = LateFields(sources, track);
    if (!HoldsAnything(fields)) continue;
    if (const TrackFailure failure = RetagFile(path, *format, fields); failure != TrackFailure::None) {
      ReportTrackFailedAfterRun(track, failure);
      failed.push_back(track);
    }
  }
  return failed;
}
