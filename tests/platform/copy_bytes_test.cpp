/*
 * Checks that CopyBytes moves a given number of bytes between two open files from their current
 * positions and leaves both positions just past the copied part. The same source is copied once
 * from a file and once from a pipe, to cover the kernel's copy and the buffered one. A source that
 * is too short must fail with EIO.
 */
#include "platform/copy_bytes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// Larger than the copy's buffer and no whole number of pages.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  // The second term makes pages differ: i * 7 alone repeats every 256 bytes, so a page copied to
  // the wrong place would go unseen. Byte 0 is 0 and byte 4096 is 1.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return bytes;
}

int OpenToRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

// A pipe fed from a thread: copy_file_range refuses one, so the copy goes
// through the buffer.
int PipeOf(const Bytes& bytes, std::thread& writer) {
  int ends[2];
  if (::pipe(ends) != 0) return -1;
  // A pipe holds far less than the source, so writing it all before anyone reads would block
  // forever. The thread has its own copy of the bytes.
  writer = std::thread([bytes, in = ends[1]] {
    for (std::size_t at = 0; at < bytes.size();) {
      // A write may take only part of what is offered, so the loop goes on from there.
      const ssize_t put = ::write(in, bytes.data() + at, bytes.size() - at);
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    ::close(in);
  });
  return ends[0];
}

// Copies `count` bytes from offset 5 of the source to offset 3 of a file that
// already holds three bytes; what follows must stay where each file stands.
TEST(CopyBytes, CopiesFromWhereEachFileStandsInTheKernelOrThroughTheBuffer) {
  const ScratchFolder folder;
  const Bytes source = Pattern((3 << 20) + 4099);
  WriteFileBytes(folder / "source", source);
  // Of 3149827 bytes, 5 are skipped before the copy and 11 stay behind it, so the count is 3149811
  // and the copy must stop before the source ends.
  const off_t count = static_cast<off_t>(source.size()) - 5 - 11;
  const struct Case {
    const char* name;
    bool fromPipe;
  } cases[] = {{"a file", false}, {"a pipe", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(folder / "copy", {'a', 'b', 'c'});
    // Opened without O_APPEND, which copy_file_range refuses; the seek puts the position at the
    // end instead.
    const int to = ::open((folder / "copy").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::lseek(to, 0, SEEK_END), 3);
    std::thread writer;
    const int from = c.fromPipe ? PipeOf(source, writer) : OpenToRead(folder / "source");
    ASSERT_GE(from, 0);
    char skipped[5];
    EXPECT_EQ(::read(from, skipped, sizeof skipped), 5);

    EXPECT_TRUE(CopyBytes(from, to, count)) << std::strerror(errno);
    // Lands right after the copied bytes only if the copy moved the position of the target.
    EXPECT_EQ(::write(to, "z", 1), 1);
    char next = 0;
    EXPECT_EQ(::read(from, &next, 1), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(next), source[5 + static_cast<std::size_t>(count)]);
    ::close(from);
    ::close(to);
    // Only the pipe round has a thread to join.
    if (writer.joinable()) writer.join();

    Bytes expected = {'a', 'b', 'c'};
    expected.insert(expected.end(), source.begin() + 5, source.begin() + 5 + count);
    expected.push_back('z');
    EXPECT_TRUE(ReadFileBytes(folder / "copy") == expected);
  }
}

TEST(CopyBytes, ASourceThatEndsEarlyIsAnInputError) {
  const ScratchFolder folder;
  WriteFileBytes(folder / "source", Pattern(1000));
  WriteFileBytes(folder / "copy", {});
  const int from = OpenToRead(folder / "source");
  const int to = ::open((folder / "copy").c_str(), O_WRONLY | O_CLOEXEC);
  // Cleared so that EIO cannot be left from an earlier call; reaching the end of a file sets no
  // errno by itself.
  errno = 0;
  EXPECT_FALSE(CopyBytes(from, to, 1001));
  EXPECT_EQ(errno, EIO);
  ::close(from);
  ::close(to);
}

}  // namespace
