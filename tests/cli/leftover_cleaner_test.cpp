#include "cli/leftover_cleaner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/pending_file.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

std::set<std::string> NamesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The private folder goes whole; in the album folder and the folders given
// beside it only the pending files of the names the run writes, never a
// finished file or another hidden one.
TEST(LeftoverCleaner, RemovesThePrivateFolderAndOnlyTheRunsPendingFiles) {
  const ScratchFolder scratch;
  const std::filesystem::path temp = scratch.Path() / "velbrin-private";
  const std::filesystem::path album = scratch.Path() / "Album";
  std::filesystem::create_directories(temp);
  std::filesystem::create_directories(album);
  for (int track = 1; track <= 40; ++track) WriteFileBytes(temp / ("track" + std::to_string(track) + ".wav"), {1});
  WriteFileBytes(album / "One.flac", {1});
  WriteFileBytes(album / ".One.flac.keep", {1});   // not six letters after the name
  WriteFileBytes(album / ".Other.flac.abcdef", {1});  // not a name of the run
  PendingFile one = PendingFile::Create((album / "One.flac").string());
  PendingFile lyrics = PendingFile::Create((album / "One.lrc").string());
  std::filesystem::create_directories(album / "手机MP3");
  PendingFile phone = PendingFile::Create((album / "手机MP3" / "One.mp3").string());
  ASSERT_TRUE(one.IsOpen() && lyrics.IsOpen() && phone.IsOpen());

  LeftoverCleaner cleaner;
  cleaner.RemoveNow();  // not armed: nothing
  EXPECT_TRUE(std::filesystem::exists(temp));
  cleaner.Arm(temp.string(), {album.string(), (album / "手机MP3").string()}, {"One.flac", "One.lrc", "One.mp3"});
  cleaner.RemoveNow();
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(NamesIn(album), (std::set<std::string>{"One.flac", ".One.flac.keep", ".Other.flac.abcdef", "手机MP3"}));
  EXPECT_TRUE(std::filesystem::is_empty(album / "手机MP3"));
}

}  // namespace
