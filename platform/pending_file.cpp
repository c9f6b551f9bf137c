#include "platform/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PendingFile::~PendingFile() { Discard(); }

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_path(std::exchange(other.m_path, {})), m_finalPath(std::exchange(other.m_finalPath, {})) {}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    Discard();
    m_path = std::exchange(other.m_path, {});
    m_finalPath = std::exchange(other.m_finalPath, {});
  }
  return *this;
}

PendingFile PendingFile::Create(const std::string& finalPath) {
  PendingFile file;
  if (finalPath.empty()) {
    errno = EINVAL;
    return file;
  }
  // Hidden, and with the final name in it, so a left-over after a crash says
  // what it was. mkstemp creates with O_EXCL: never through a planted link.
  std::string pattern = FolderOf(finalPath) + "/." + NameOf(finalPath) + ".XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return file;
  // mkstemp gives 0600; a finished track is an ordinary file of the user's.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  file.m_path = std::move(pattern);
  file.m_finalPath = finalPath;
  return file;
}

bool PendingFile::Commit() {
  if (!IsOpen()) {
    errno = EINVAL;
    return false;
  }
  if (::rename(m_path.c_str(), m_finalPath.c_str()) != 0) return false;
  m_path.clear();
  return true;
}

void PendingFile::Discard() {
  if (!IsOpen()) return;
  const int saved = errno;
  ::unlink(m_path.c_str());
  errno = saved;
  m_path.clear();
}
