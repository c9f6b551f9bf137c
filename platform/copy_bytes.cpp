#include "platform/copy_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/write_all.h"

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;
// Largest piece asked of copy_file_range at once, a whole number of pages.
constexpr off_t kLargestRange = 1 << 30;

// What copy_file_range says when this kernel, file system or sandbox does not
// do it for these files: nothing was copied, and read and write still may.
bool Refused(int error) {
  return error == ENOSYS || error == EXDEV || error == EOPNOTSUPP || error == EINVAL || error == EPERM;
}

// Copies what the kernel will; `count` is left at what it did not copy.
// False on a failure that reading and writing would meet too.
bool CopyInKernel(int from, int to, off_t& count) {
  while (count > 0) {
    const ssize_t copied =
        ::copy_file_range(from, nullptr, to, nullptr, static_cast<std::size_t>(std::min(count, kLargestRange)), 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) return Refused(errno);
    // Nothing copied before the end: a short source, or a file system that
    // only pretends; the buffer finds out which.
    if (copied == 0) return true;
    count -= copied;
  }
  return true;
}

bool CopyThroughBuffer(int from, int to, off_t count) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min<off_t>(count, kBufferBytes)));
  while (count > 0) {
    const ssize_t got = ::read(from, buffer.data(), static_cast<std::size_t>(std::min<off_t>(count, kBufferBytes)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) {
      errno = EIO;
      return false;
    }
    if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got))) return false;
    count -= got;
  }
  return true;
}

}  // namespace

bool CopyBytes(int from, int to, off_t count) {
  return CopyInKernel(from, to, count) && CopyThroughBuffer(from, to, count);
}
