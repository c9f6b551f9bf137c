/*
 * Writes a cover as a picture file of its own in the album folder. The bytes go into a pending
 * file, which is committed to the final name after both the write and the close have succeeded; a
 * failure comes back as a text of path and reason.
 */
#include "cover/cover_image_saver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "language/translated.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"

namespace {

std::string Reason(int error) { return error == ENOSPC ? Translated("CoverImage", "磁盘已满") : std::strerror(error); }

}  // namespace

std::string CoverFileName(const CoverImage& image) {
  return image.mimeType == "image/png" ? "cover.png" : "cover.jpg";
}

std::string SaveCoverImage(const CoverImage& image, const std::string& albumFolder) {
  const std::string separator = albumFolder.ends_with('/') ? "" : "/";
  const std::string path = albumFolder + separator + CoverFileName(image);
  const std::string failure = Substituted(Translated("CoverImage", "无法保存封面%1："), {path});
  PendingFile pending = PendingFile::Create(path);
  if (!pending.IsOpen()) return failure + Reason(errno);
  const int fd = ::open(pending.Path().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failure + Reason(errno);
  const bool written = WriteAll(fd, image.bytes.data(), image.bytes.size());
  // close may overwrite errno, so the write's own reason is kept first. A failed close counts as
  // well, since a delayed write error can surface there.
  const int writeError = errno;
  if (::close(fd) != 0 && written) return failure + Reason(errno);
  if (!written) return failure + Reason(writeError);
  if (!pending.Commit()) return failure + Reason(errno);
  return {};
}
