#include "platform/pending_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/scratch_folder.h"

namespace {

// Output files are created on several encoder threads at once. Their mode
// comes from the umask, which no thread may clear even for a moment: a file
// created meanwhile would be writable by everyone.
TEST(PendingFile, FilesCreatedOnManyThreadsAtOnceTakeTheUmaskAndLeaveIt) {
  const ScratchFolder folder;
  const mode_t saved = ::umask(027);
  constexpr int kThreads = 4;
  constexpr int kFilesEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&folder, t] {
      for (int i = 0; i < kFilesEach; ++i) {
        PendingFile file = PendingFile::Create(folder / ("t" + std::to_string(t) + "-" + std::to_string(i)));
        if (file.IsOpen()) file.Commit();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const mode_t after = ::umask(saved);

  EXPECT_EQ(after, 027u);
  int files = 0;
  int others = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    struct stat status {};
    ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
    ++files;
    if ((status.st_mode & 0777) != 0640) ++others;
  }
  EXPECT_EQ(files, kThreads * kFilesEach);
  EXPECT_EQ(others, 0) << "files not 0640 under umask 027";
}

}  // namespace
