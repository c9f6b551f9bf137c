#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A file addressed by a wide name, with 32-bit sizes and offsets and every
// outcome an integer code.
class CFileIoBase {
 public:
  static constexpr int FILE_BEGIN = 0;
  static constexpr int FILE_CURRENT = 1;
  static constexpr int FILE_END = 2;
  static constexpr int READ_FAILED = 1000;
  static constexpr int WRITE_FAILED = 1001;
  // Names of this many units or more are refused.
  static constexpr std::size_t MAX_PATH = 260;

  virtual ~CFileIoBase() = default;

  virtual int OpenExisting(std::u16string_view name) = 0;
  virtual int Close() = 0;
  virtual int Read(void* buffer, std::int32_t count, std::uint32_t& bytesRead) = 0;
  virtual int Write(const void* buffer, std::int32_t count, std::uint32_t& bytesWritten) = 0;
  virtual int Seek(std::int32_t distance, int method) = 0;
  virtual int CreateEmpty(std::u16string_view name) = 0;
  virtual int Remove() = 0;
  virtual int Truncate() = 0;
  virtual int Tell() = 0;
  virtual int Length() = 0;
  virtual int CopyName(std::u16string& destination) = 0;
};
