/*
 * Keeps a new file under a hidden temporary name until a rename puts it in place. A non-empty
 * m_path means this object owns that file: Create sets it only once the file exists, a commit or
 * Discard clears it, and a move hands it over, so the destructor removes just what was never
 * committed. Content goes in through Fill or Path before the commit, and failures leave their
 * reason in errno.
 */
#include "platform/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include "platform/write_all.h"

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

// Names taken by other files are tried again, as mkstemp does.
constexpr int kNameAttempts = 100;
constexpr std::size_t kSuffixLength = 6;

std::string RandomSuffix() {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  // sizeof counts the closing null: 63 bytes hold 62 letters, so picks run from 0 to 61.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(kSuffixLength, ' ');
  for (char& letter : suffix) letter = kLetters[pick(random)];
  return suffix;
}

}  // namespace

bool PendingFile::IsPendingNameOf(const char* name, const char* finalName) {
  const std::size_t finalLength = std::strlen(finalName);
  // For a.mp3, the name .a.mp3.Xy12Zq matches: the second dot is at index 6 and six characters
  // follow it. Each test runs only if the one before it held, which keeps the indexing inside
  // name.
  return name[0] == '.' && std::strncmp(name + 1, finalName, finalLength) == 0 && name[1 + finalLength] == '.' &&
         std::strlen(name + 2 + finalLength) == kSuffixLength;
}

PendingFile::~PendingFile() { Discard(); }

// A moved-from string need not be empty, so exchange clears the source; otherwise its destructor
// would unlink the file now owned here.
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
  // what it was. O_EXCL never goes through a planted link. Created 0666 for
  // the kernel to apply the umask: reading the umask means setting it, which
  // would clear it for a moment under every other thread that creates files.
  const std::string prefix = FolderOf(finalPath) + "/." + NameOf(finalPath) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string path = prefix + RandomSuffix();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return file;
    ::close(fd);
    file.m_path = std::move(path);
    file.m_finalPath = finalPath;
    return file;
  }
  return file;
}

bool PendingFile::Fill(std::string_view bytes) const {
  const int fd = ::open(m_path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  // close may change errno, so the write's own value is put back unless close itself fails.
  const int writeError = errno;
  if (::close(fd) != 0) return false;
  errno = writeError;
  return written;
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

bool PendingFile::CommitWithoutReplacing() {
  if (!IsOpen()) {
    errno = EINVAL;
    return false;
  }
  // The kernel checks and renames in one step, so no other file can slip in between.
  if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_finalPath.c_str(), RENAME_NOREPLACE) != 0) return false;
  m_path.clear();
  return true;
}

void PendingFile::Discard() {
  if (!IsOpen()) return;
  // unlink may change errno, which a caller may still want after a failed step.
  const int saved = errno;
  ::unlink(m_path.c_str());
  errno = saved;
  m_path.clear();
}
