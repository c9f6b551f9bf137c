/*
 * Wraps one POSIX descriptor together with its flock lock. Open has to succeed before the other
 * operations do useful work; they share the descriptor's position, so Read, Write and Truncate act
 * where the last call left it. A failed system call leaves its errno in m_nLastError, from which
 * LastErrorMessage makes its text.
 */
#include "tags/posix_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// O_TRUNC is left out on purpose for CreateReadWrite: it would empty the file before Open has the
// lock.
int OpenFlags(CPosixFile::Access access) {
  switch (access) {
    case CPosixFile::Access::ReadWrite:
      return O_RDWR;
    case CPosixFile::Access::ReadOnly:
      return O_RDONLY;
    case CPosixFile::Access::CreateReadWrite:
      return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

CPosixFile::~CPosixFile() { Close(); }

bool CPosixFile::Fail() {
  // Must run before any other call that can change errno.
  m_nLastError = errno;
  return false;
}

bool CPosixFile::Open(const std::string& path, Access access, Sharing sharing) {
  Close();
  // O_CLOEXEC keeps the descriptor, and the lock that lives with it, out of programs started
  // later. The mode matters only when a file is created, and the umask narrows it.
  const int handle = ::open(path.c_str(), OpenFlags(access) | O_CLOEXEC, 0666);
  if (handle < 0) return Fail();
  const int lock = sharing == Sharing::Exclusive ? LOCK_EX : LOCK_SH;
  // Emptying waits for the lock, so a file someone else holds is never cut.
  if (::flock(handle, lock | LOCK_NB) != 0 ||
      (access == Access::CreateReadWrite && ::ftruncate(handle, 0) != 0)) {
    // Saved before the close, which may overwrite errno.
    Fail();
    ::close(handle);
    return false;
  }
  // Stored only once everything has succeeded, so IsOpen stays false after a failure.
  m_nHandle = handle;
  return true;
}

void CPosixFile::Close() {
  if (!IsOpen()) return;
  ::close(m_nHandle);
  m_nHandle = -1;
}

bool CPosixFile::Read(void* buffer, std::size_t count, std::size_t* done) {
  auto* bytes = static_cast<char*>(buffer);
  *done = 0;
  while (*done < count) {
    const ssize_t got = ::read(m_nHandle, bytes + *done, count - *done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail();
    // The end of the file is no error: the result is true and *done is short, so callers compare
    // it with count.
    if (got == 0) break;
    *done += static_cast<std::size_t>(got);
  }
  return true;
}

bool CPosixFile::Write(const void* buffer, std::size_t count, std::size_t* done) {
  const auto* bytes = static_cast<const char*>(buffer);
  *done = 0;
  while (*done < count) {
    const ssize_t put = ::write(m_nHandle, bytes + *done, count - *done);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so one is supplied; stopping here also keeps the loop from
    // running forever.
    if (put == 0) errno = EIO;
    if (put <= 0) return Fail();
    *done += static_cast<std::size_t>(put);
  }
  return true;
}

off_t CPosixFile::Seek(off_t distance, int whence) {
  const off_t position = ::lseek(m_nHandle, distance, whence);
  if (position < 0) Fail();
  return position;
}

off_t CPosixFile::Length() {
  struct stat status {};
  if (::fstat(m_nHandle, &status) != 0) {
    Fail();
    // Written out because Fail returns false, which would turn into a length of 0.
    return -1;
  }
  return status.st_size;
}

bool CPosixFile::Truncate() {
  const off_t position = Seek(0, SEEK_CUR);
  return position >= 0 && (::ftruncate(m_nHandle, position) == 0 || Fail());
}

std::string CPosixFile::LastErrorMessage() const { return std::strerror(m_nLastError); }
