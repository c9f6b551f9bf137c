/*
 * Checks CFileIo against real files in a scratch folder: access, position, naming and sharing.
 * Outcomes are status codes, with 0 for success, -1 for a failed open, and 1000 and 1001 for a
 * failed read and write; byte counts come back through a reference argument. An object works on
 * one file at a time and keeps the name of its last successful open, even after a later open has
 * failed. OpenExisting or CreateEmpty has to succeed before any other access can.
 */
#include "tags/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tags/text_conversion.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

std::u16string Wide(const std::string& path) { return FileSystemNameToWide(path); }

// Byte i holds i modulo 256, so a read from a wrong offset shows in the content and not just in
// the count.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(FileIo, ReadsStopAtTheEndOfTheFile) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.bin", Counting(100));
  CFileIo file;
  ASSERT_EQ(file.OpenExisting(Wide(folder / "a.bin")), 0);
  EXPECT_FALSE(file.IsReadOnly());

  Bytes buffer(128, 0xEE);
  // Starts at a value no read here returns, so a count that Read failed to set would be noticed.
  std::uint32_t got = 7;
  EXPECT_EQ(file.Read(buffer.data(), 128, got), 0);
  EXPECT_EQ(got, 100u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), Counting(100));

  file.Seek(0, CFileIo::FILE_END);
  // Reading at the end succeeds with a count of 0, so a caller has to look at the count to notice
  // the end. A negative length gives the same answer.
  EXPECT_EQ(file.Read(buffer.data(), 128, got), 0);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(file.Read(buffer.data(), -5, got), 0);
  EXPECT_EQ(got, 0u);
}

TEST(FileIo, SeeksFromEachOriginAndKeepsThePositionOnABadMove) {
  ScratchFolder folder;
  WriteFileBytes(folder / "a.bin", Counting(1000));
  CFileIo file;
  ASSERT_EQ(file.OpenExisting(Wide(folder / "a.bin")), 0);
  EXPECT_EQ(file.Length(), 1000);
  // Each move starts where the one before ended. 1000 - 32 is 968, and 10 more is 978. From 5, a
  // step of -6 would reach -1, and -2000 from the end -1000, so both leave the position at 5.
  // Going past the end is allowed.
  const struct {
    std::int32_t distance;
    int method;
    int position;
  } moves[] = {
      {-32, CFileIo::FILE_END, 968}, {10, CFileIo::FILE_CURRENT, 978},  {5, CFileIo::FILE_BEGIN, 5},
      {-6, CFileIo::FILE_CURRENT, 5}, {-2000, CFileIo::FILE_END, 5}, {1200, CFileIo::FILE_BEGIN, 1200},
  };
  for (const auto& m : moves) {
    // Seek returns 0 for a refused move too; only the position tells whether it took effect.
    EXPECT_EQ(file.Seek(m.distance, m.method), 0);
    EXPECT_EQ(file.Tell(), m.position) << m.distance << " from " << m.method;
  }
}

TEST(FileIo, AClosedObjectFailsEveryAccess) {
  CFileIo file;
  Bytes buffer(128);
  std::uint32_t count = 0;
  EXPECT_EQ(file.Write(buffer.data(), 128, count), 1001);
  EXPECT_EQ(file.Read(buffer.data(), 128, count), 1000);
  EXPECT_EQ(file.Tell(), -1);
  EXPECT_EQ(file.Length(), -1);
  EXPECT_EQ(file.Truncate(), -1);
  EXPECT_EQ(file.Remove(), -1);
}

TEST(FileIo, AFailedOpenKeepsTheLastName) {
  ScratchFolder folder;
  WriteFileBytes(folder / "first.ape", Counting(10));
  // A text that is not empty shows that CopyName overwrites its argument even when no file was
  // ever opened.
  std::u16string name = u"unchanged";
  CFileIo file;
  EXPECT_EQ(file.OpenExisting(Wide(folder / "missing.ape")), -1);
  file.CopyName(name);
  EXPECT_EQ(name, u"");

  ASSERT_EQ(file.OpenExisting(Wide(folder / "first.ape")), 0);
  EXPECT_EQ(file.OpenExisting(Wide(folder / "missing.ape")), -1);
  file.CopyName(name);
  EXPECT_EQ(name, Wide(folder / "first.ape"));
  EXPECT_EQ(file.Length(), -1);  // the failed open closed it
}

TEST(FileIo, NamesOfTwoHundredSixtyUnitsOrMoreAreRefused) {
  ScratchFolder folder;
  const std::string prefix = folder / "";
  for (const std::size_t units : {259u, 260u, 400u}) {
    const std::string path = prefix + std::string(units - prefix.size(), 'n');
    // The name on disk is cut to 255 bytes, the usual limit for one path component. At 260 units
    // nothing needs cutting, so the file exists and the refusal is due to the length alone.
    WriteFileBytes(path.substr(0, std::min<std::size_t>(path.size(), prefix.size() + 255)), Counting(4));
    CFileIo file;
    EXPECT_EQ(file.OpenExisting(Wide(path)), units < 260 ? 0 : -1) << units;
    EXPECT_EQ(file.CreateEmpty(Wide(path)), units < 260 ? 0 : -1) << units;
  }
}

TEST(FileIo, WideNamesReachTheFileSystemAsUtf8) {
  ScratchFolder folder;
  CFileIo file;
  ASSERT_EQ(file.CreateEmpty(Wide(folder / "中文 é 😀.ape")), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "中文 é 😀.ape"));
}

TEST(FileIo, ANameThatIsNotUtf8OpensThatFileAndNoOther) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder / "caf\xE9");
  WriteFileBytes(folder / "caf\xE9/a.bin", Counting(10));
  WriteFileBytes(folder / "caf", Counting(3));  // where a cut name would lead
  CFileIo file;
  ASSERT_EQ(file.OpenExisting(Wide(folder / "caf\xE9/a.bin")), 0);
  EXPECT_EQ(file.Length(), 10);
  // A raw byte travels as U+DC00 plus a value from 0x80 up, so a bare U+DC00 has no byte to turn
  // back into.
  EXPECT_EQ(file.OpenExisting(u"a\xDC00"), -1) << "a name that stands for no file";
}

TEST(FileIo, CreateEmptyEmptiesTheFileAndHoldsItAlone) {
  ScratchFolder folder;
  const std::string path = folder / "a.ape";
  WriteFileBytes(path, Counting(50));
  CFileIo creator;
  ASSERT_EQ(creator.CreateEmpty(Wide(path)), 0);
  EXPECT_EQ(creator.Length(), 0);

  CFileIo other;
  EXPECT_EQ(other.OpenExisting(Wide(path)), -1);
  // Were this to succeed, it would empty a file that another object is still writing.
  EXPECT_EQ(other.CreateEmpty(Wide(path)), -1);
  creator.Close();
  EXPECT_EQ(other.OpenExisting(Wide(path)), 0);
  CFileIo reader;  // files opened with OpenExisting are shared
  EXPECT_EQ(reader.OpenExisting(Wide(path)), 0);
}

TEST(FileIo, WritesTruncatesAndRemovesByTheStoredName) {
  ScratchFolder folder;
  const std::string path = folder / "a.ape";
  CFileIo file;
  ASSERT_EQ(file.CreateEmpty(Wide(path)), 0);
  const Bytes bytes = Counting(40);
  std::uint32_t written = 0;
  EXPECT_EQ(file.Write(bytes.data(), 40, written), 0);
  EXPECT_EQ(written, 40u);
  // Truncate cuts at the current position, so this seek decides that 25 of the 40 bytes stay.
  file.Seek(25, CFileIo::FILE_BEGIN);
  EXPECT_EQ(file.Truncate(), 0);
  EXPECT_EQ(file.Length(), 25);
  // Read while the object still has the file open, so what it wrote must already have reached the
  // file.
  EXPECT_EQ(ReadFileBytes(path), Counting(25));

  EXPECT_EQ(file.Remove(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(file.Tell(), -1);  // closed first
}

// Runs in a child process: as root, permissions would not stop a write.
[[noreturn]] void CheckReadOnlyOpen(const std::string& path) {
  // The group is changed first, while the process still has the right to do so.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
  int failures = 0;
  {
    CFileIo file;
    Bytes buffer(128);
    std::uint32_t count = 0;
    // Each check adds 1 when it goes wrong, because the parent judges this process by its exit
    // code.
    failures += file.OpenExisting(Wide(path)) != 0;
    failures += !file.IsReadOnly();
    failures += file.Write(buffer.data(), 128, count) != 1001;
    failures += file.Read(buffer.data(), 128, count) != 0 || count != 20;
  }
  std::_Exit(failures == 0 ? 0 : 1);
}

TEST(FileIo, AFileThatIsReadOnlyOnDiskOpensReadOnly) {
  ScratchFolder folder;
  const std::string path = folder / "locked.ape";
  WriteFileBytes(path, Counting(20));
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  EXPECT_EXIT(CheckReadOnlyOpen(path), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(path), Counting(20));
}

}  // namespace
