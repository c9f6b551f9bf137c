#pragma once

#include "tags/file_io_base.h"
#include "tags/posix_file.h"

// CFileIoBase on a POSIX file; wide names go to the file system as UTF-8.
// Sharing (advisory locks, see CPosixFile): a file opened with OpenExisting
// is held shared, so others of ours may open it too; one made with
// CreateEmpty is held exclusively until closed.
class CFileIo : public CFileIoBase {
 public:
  CFileIo() = default;
  ~CFileIo() override;
  CFileIo(const CFileIo&) = delete;
  CFileIo& operator=(const CFileIo&) = delete;

  // Read-write, else read-only: 0 opened, -1 not.
  int OpenExisting(std::u16string_view name) override;
  int Close() override;
  // Reads until count bytes or the end of the file: 0, or 1000 when the
  // system's read failed.
  int Read(void* buffer, std::int32_t count, std::uint32_t& bytesRead) override;
  // 0 when every byte was written, else 1001.
  int Write(const void* buffer, std::int32_t count, std::uint32_t& bytesWritten) override;
  // Errors are not reported: a failed move leaves the position where it was.
  int Seek(std::int32_t distance, int method) override;
  // Creates the file or empties it: 0 done, -1 not.
  int CreateEmpty(std::u16string_view name) override;
  int Remove() override;
  int Truncate() override;
  // The position, or -1 (also when it does not fit 32 bits).
  int Tell() override;
  // The size, or -1 (also when it does not fit 32 bits).
  int Length() override;
  int CopyName(std::u16string& destination) override;

  bool IsReadOnly() const { return m_bReadOnly; }

 private:
  int OpenAs(std::u16string_view name, CPosixFile::Access access, CPosixFile::Sharing sharing);

  CPosixFile m_file;
  std::u16string m_strName;
  bool m_bReadOnly = false;
};
