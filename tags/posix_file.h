#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// The small file class the tag helpers stand on: one POSIX descriptor, no
// exceptions. POSIX has no share modes, so sharing is carried over as
// advisory flock() locks that every file object of this project takes: a
// shared lock lets other shared holders in, an exclusive one keeps every
// other holder out.
class CPosixFile {
 public:
  enum class Access { ReadWrite, ReadOnly, CreateReadWrite };
  enum class Sharing { Shared, Exclusive };

  CPosixFile() = default;
  ~CPosixFile();
  CPosixFile(const CPosixFile&) = delete;
  CPosixFile& operator=(const CPosixFile&) = delete;

  // Opens an existing file (or creates/empties it for CreateReadWrite);
  // false when it cannot be opened or another holder's lock is in the way.
  bool Open(const std::string& path, Access access, Sharing sharing);
  bool IsOpen() const { return m_nHandle >= 0; }
  void Close();

  // Reads until count bytes or the end of the file; *done holds the bytes
  // delivered. False on an error of the system.
  bool Read(void* buffer, std::size_t count, std::size_t* done);
  // Writes all count bytes; false (with *done short) when the system refused.
  bool Write(const void* buffer, std::size_t count, std::size_t* done);
  // The new position from the start, or -1 with the position unchanged.
  off_t Seek(off_t distance, int whence);
  off_t Length();
  // Cuts the file at the current position.
  bool Truncate();

  // The system's text for the last failure of this object.
  std::string LastErrorMessage() const;

 private:
  bool Fail();

  int m_nHandle = -1;
  int m_nLastError = 0;
};
