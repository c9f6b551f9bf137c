#include "encoders/final_tag_pass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "core/rip_run.h"
#include "encoders/modern_track_tag.h"
#include "encoders/track_output_file.h"
#include "platform/copy_bytes.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"
#include "tags/lyrics_text.h"
#include "tags/modern_tag_writer.h"

namespace {

constexpr std::size_t kId3v1Bytes = 128;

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

// The file into the copy. With a block to fill, the file must end in an
// ID3v1 block: the copy is then the file without its last 128 bytes, and the
// block gets them.
TrackFailure CopyWithoutId3v1(const std::string& path, const std::string& copyPath, Id3v1Block* block) {
  const FileDescriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (source.Get() < 0 || ::fstat(source.Get(), &status) != 0) return OutputFailure(errno);
  const off_t keptBytes = status.st_size - (block ? static_cast<off_t>(kId3v1Bytes) : 0);
  // Only a file ending as our writer ends it is cut: anything else is not ours to change.
  if (block && (keptBytes < 0 || !ReadAt(source.Get(), block->data(), block->size(), keptBytes) ||
                std::memcmp(block->data(), "TAG", 3) != 0)) {
    return TrackFailure::TagNotWritten;
  }
  FileDescriptor copy(::open(copyPath.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
  if (copy.Get() < 0 || !CopyBytes(source.Get(), copy.Get(), keptBytes) || !copy.Close()) return OutputFailure(errno);
  return TrackFailure::None;
}

TrackFailure AppendBlock(const std::string& copyPath, const Id3v1Block& block) {
  FileDescriptor copy(::open(copyPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  if (copy.Get() < 0 || !WriteAll(copy.Get(), block.data(), block.size()) || !copy.Close()) {
    return OutputFailure(errno);
  }
  return TrackFailure::None;
}

// How retagging one file ended: TagLib's reason beside a tag it could not write.
struct RetagResult {
  TrackFailure failure = TrackFailure::None;
  std::string tagError;
};

// The file at path gets the fields on a copy that replaces it only when whole.
RetagResult RetagFile(const std::string& path, TaggedFormat format, const ModernTagFields& fields,
                      bool endsWithId3v1) {
  PendingFile copy = PendingFile::Create(path);
  if (!copy.IsOpen()) return {OutputFailure(errno), {}};
  std::optional<Id3v1Block> block;
  if (endsWithId3v1) block.emplace();
  TrackFailure failure = CopyWithoutId3v1(path, copy.Path(), block ? &*block : nullptr);
  if (failure != TrackFailure::None) return {failure, {}};
  const TagWriteResult tagged = WriteModernTag(copy.Path(), format, fields);
  if (!tagged.written) return {TrackFailure::TagNotWritten, tagged.reason};
  if (block) failure = AppendBlock(copy.Path(), *block);
  if (failure != TrackFailure::None) return {failure, {}};
  return {copy.Commit() ? TrackFailure::None : OutputFailure(errno), {}};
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
  fields.cover = sources.cover;
  return fields;
}

bool HoldsAnything(const ModernTagFields& fields) {
  return !fields.lyrics.empty() || fields.trackGain || fields.albumGain || fields.cover;
}

struct Retag {
  int track = 0;
  TaggedFormat format{};
  bool endsWithId3v1 = true;
  ModernTagFields fields;
  RetagResult result;
};

// The tracks written that have anything to get, in track order.
std::vector<Retag> RetagsOf(const CTrackJob& job, const std::vector<TrackStatus>& statuses,
                            const LateTagSources& sources) {
  std::vector<Retag> retags;
  for (int track = 1; track <= job.GetCount() && track <= static_cast<int>(statuses.size()); ++track) {
    const std::optional<TaggedFormat> format = TaggedFormatOf(job.GetPath(track));
    if (!format || statuses[static_cast<std::size_t>(track - 1)].state != TrackState::Done) continue;
    ModernTagFields fields = LateFields(sources, track);
    if (HoldsAnything(fields)) {
      retags.push_back({track, *format, TrackEndsWithId3v1(job, track), std::move(fields), {}});
    }
  }
  return retags;
}

// Each file is its own copy and its own TagLib file object, which share no
// state that TagLib changes: the files are retagged on `threads` threads
// at once, each taking the next file left.
void RetagAll(const CTrackJob& job, std::vector<Retag>& retags, int threads) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < retags.size(); i = next++) {
      Retag& retag = retags[i];
      retag.result = RetagFile(job.GetPath(retag.track), retag.format, retag.fields, retag.endsWithId3v1);
    }
  };
  std::vector<std::jthread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
}

}  // namespace

std::vector<TagPassFailure> RunFinalTagPass(const CTrackJob& job, const std::vector<TrackStatus>& statuses,
                                            const LateTagSources& sources, int jobs) {
  std::vector<TagPassFailure> failed;
  if (job.GetAlbumTags().mode == TagMode::Id3v1Only) return failed;
  std::vector<Retag> retags = RetagsOf(job, statuses, sources);
  const int threads = std::min(jobs > 0 ? jobs : AutomaticJobs(), static_cast<int>(retags.size()));
  RetagAll(job, retags, threads);
  // In track order, however the threads finished.
  for (const Retag& retag : retags) {
    if (retag.result.failure == TrackFailure::None) continue;
    const std::string& why = retag.result.tagError;
    failed.push_back({retag.track, retag.result.failure, why.empty() ? why : job.GetPath(retag.track) + ": " + why});
  }
  return failed;
}
