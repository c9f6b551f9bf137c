/*
 * Adapts CPosixFile to integer codes, 32-bit offsets and UTF-16 names. Opening and creating close
 * the current file first, then go through OpenAs, which cuts, checks and converts the name and
 * keeps it only on success. Remove unlinks by that kept name, which Close leaves in place.
 */
#include "tags/file_io.h"

#include <unistd.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "tags/terminated_text.h"
#include "tags/text_conversion.h"

namespace {

using Access = CPosixFile::Access;
using Sharing = CPosixFile::Sharing;

// -1 stands for failure, so a value beyond 32 bits is one.
int ToResult(off_t value) {
  // 2147483647 still passes; one more gives -1.
  return value < 0 || value > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<int>(value);
}

// The file a wide name stands for; a name that stands for none is never
// opened as some other file, and says why.
std::optional<std::string> FileSystemPath(std::u16string_view name) {
  std::optional<std::string> path = WideToFileSystemName(name);
  if (!path) {
    std::fprintf(stderr, "CFileIo: \"%s\" names no file: it holds half a character\n", WideToUtf8(name).c_str());
  }
  return path;
}

}  // namespace

CFileIo::~CFileIo() { Close(); }

int CFileIo::OpenAs(std::u16string_view name, Access access, Sharing sharing) {
  name = UpToTerminator(name);
  // Counted after the cut at the first zero: 259 units pass, 260 do not.
  if (name.size() >= MAX_PATH) return -1;
  const std::optional<std::string> path = FileSystemPath(name);
  if (!path || !m_file.Open(*path, access, sharing)) return -1;
  m_strName = name;
  return 0;
}

int CFileIo::OpenExisting(std::u16string_view name) {
  Close();
  if (OpenAs(name, Access::ReadWrite, Sharing::Shared) == 0) {
    m_bReadOnly = false;
    return 0;
  }
  // Any failure of the first try leads here, not only a lack of write permission.
  if (OpenAs(name, Access::ReadOnly, Sharing::Shared) == 0) {
    m_bReadOnly = true;
    return 0;
  }
  return -1;
}

int CFileIo::CreateEmpty(std::u16string_view name) {
  Close();
  if (OpenAs(name, Access::CreateReadWrite, Sharing::Exclusive) != 0) return -1;
  m_bReadOnly = false;
  return 0;
}

int CFileIo::Close() {
  m_file.Close();
  return 0;
}

int CFileIo::Read(void* buffer, std::int32_t count, std::uint32_t& bytesRead) {
  bytesRead = 0;
  // A negative count reads nothing and succeeds, while Write refuses one; cast to size_t, it would
  // become a huge length.
  if (count <= 0) return 0;
  std::size_t done = 0;
  const bool read = m_file.Read(buffer, static_cast<std::size_t>(count), &done);
  bytesRead = static_cast<std::uint32_t>(done);
  return read ? 0 : READ_FAILED;
}

int CFileIo::Write(const void* buffer, std::int32_t count, std::uint32_t& bytesWritten) {
  bytesWritten = 0;
  if (count < 0) return WRITE_FAILED;
  std::size_t done = 0;
  const bool written = m_file.Write(buffer, static_cast<std::size_t>(count), &done);
  bytesWritten = static_cast<std::uint32_t>(done);
  return written ? 0 : WRITE_FAILED;
}

// An unknown method moves nothing and still gives 0.
int CFileIo::Seek(std::int32_t distance, int method) {
  switch (method) {
    case FILE_BEGIN:
      m_file.Seek(distance, SEEK_SET);
      break;
    case FILE_CURRENT:
      m_file.Seek(distance, SEEK_CUR);
      break;
    case FILE_END:
      m_file.Seek(distance, SEEK_END);
      break;
  }
  return 0;
}

int CFileIo::Remove() {
  // The name outlives the close, so a file closed earlier can still be removed.
  Close();
  const std::optional<std::string> path = FileSystemPath(m_strName);
  return path && ::unlink(path->c_str()) == 0 ? 0 : -1;
}

int CFileIo::Truncate() { return m_file.Truncate() ? 0 : -1; }

// A move by zero from the current position changes nothing and reports where it is.
int CFileIo::Tell() { return ToResult(m_file.Seek(0, SEEK_CUR)); }

int CFileIo::Length() { return ToResult(m_file.Length()); }

int CFileIo::CopyName(std::u16string& destination) {
  destination = m_strName;
  return 0;
}
