/*
 * Turns a picture file, or a picture already in memory, into a cover image for embedding or an
 * error text that names its source. LoadCoverImage reads the file under a size bound and hands the
 * bytes to CoverImageOfBytes, which a caller that already has the bytes can enter directly. The
 * type comes from the leading bytes alone. On refusal the error is set and the image pointer stays
 * null.
 */
#include "cover/cover_image_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "language/translated.h"

namespace {

// The number in the text repeats kMaxCoverImageBytes by hand, so the two must change together.
std::string TooLargeText() { return Translated("CoverImage", "图片太大（最多16000000字节）"); }

constexpr std::array<std::uint8_t, 3> kJpegMagic = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 8> kPngMagic = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> magic) {
  // The size test comes first: std::equal would otherwise read past the end of a picture shorter
  // than the magic.
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

std::optional<std::string> MimeTypeOf(const std::vector<std::uint8_t>& bytes) {
  if (StartsWith(bytes, kJpegMagic)) return "image/jpeg";
  if (StartsWith(bytes, kPngMagic)) return "image/png";
  return std::nullopt;
}

// The whole file, or the message that says why not. The size is checked on
// the open file, so a file swapped after a look at its name cannot pass.
std::string ReadPicture(int fd, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Substituted(Translated("CoverImage", "无法读取：%1"), {std::strerror(errno)});
  if (!S_ISREG(info.st_mode)) return Translated("CoverImage", "不是普通文件");
  // Refused before the buffer is sized, which keeps the buffer to 16000001 bytes at most.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxCoverImageBytes) return TooLargeText();
  // One byte more than the limit shows a file that grew while it was read.
  bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
  std::size_t filled = 0;
  // read may return less than asked, so it is repeated. A 5000-byte file gets a 5001-byte buffer,
  // fills 5000, then sees 0 and is cut back to 5000.
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Substituted(Translated("CoverImage", "无法读取：%1"), {std::strerror(errno)});
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > kMaxCoverImageBytes) return TooLargeText();
  bytes.resize(filled);
  return {};
}

}  // namespace

LoadedCoverImage LoadCoverImage(const std::filesystem::path& path) {
  LoadedCoverImage loaded;
  const std::string prefix = Substituted(Translated("CoverImage", "封面图片%1："), {path.string()});
  // Non-blocking, so a FIFO by a picture's name cannot hold the open up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    loaded.error = prefix + Substituted(Translated("CoverImage", "无法打开：%1"), {std::strerror(errno)});
    return loaded;
  }
  std::vector<std::uint8_t> bytes;
  const std::string failure = ReadPicture(fd, bytes);
  ::close(fd);
  if (!failure.empty()) {
    loaded.error = prefix + failure;
    return loaded;
  }
  return CoverImageOfBytes(std::move(bytes), path.string());
}

LoadedCoverImage CoverImageOfBytes(std::vector<std::uint8_t> bytes, const std::string& origin) {
  LoadedCoverImage loaded;
  const std::string prefix = Substituted(Translated("CoverImage", "封面图片%1："), {origin});
  // Checked here too, because bytes that did not come through ReadPicture have met no limit yet.
  if (bytes.size() > kMaxCoverImageBytes) {
    loaded.error = prefix + TooLargeText();
    return loaded;
  }
  std::optional<std::string> mimeType = MimeTypeOf(bytes);
  if (!mimeType) {
    loaded.error = prefix + Translated("CoverImage", "不是JPEG或PNG图片");
    return loaded;
  }
  loaded.image = std::make_shared<const CoverImage>(CoverImage{std::move(*mimeType), std::move(bytes)});
  return loaded;
}
