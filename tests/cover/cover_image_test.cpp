/*
 * Checks the three steps of a cover picture's way against real files: picking one in an album
 * folder, reading it in, and writing one out. The finder and loader tests each walk a table of
 * cases, where a null or empty expectation means nothing may be found or loaded. The finder gets a
 * new folder for each case, while the loader's cases share one. Links, FIFOs and folders stand
 * under picture names, so a name alone is never enough to pass.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cover/cover_image_finder.h"
#include "cover/cover_image_loader.h"
#include "cover/cover_image_saver.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace fs = std::filesystem;

namespace {

// Just the opening bytes of a picture, not one that decodes: the loader has to accept a file by
// its start alone.
const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'};

enum class Kind { File, Folder, Fifo, LinkToFile };

struct Entry {
  std::string name;
  Kind kind = Kind::File;
};

// The ASSERT needs a function returning void, and a failure leaves only Make: the calling test
// goes on.
void Make(const ScratchFolder& folder, const Entry& entry) {
  const std::string path = folder / entry.name;
  switch (entry.kind) {
    case Kind::File:
      WriteFileBytes(path, kJpeg);
      break;
    case Kind::Folder:
      fs::create_directory(path);
      break;
    case Kind::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Kind::LinkToFile:
      // The target lies in the same folder under a name that is no candidate, so the case passes
      // only if the link's own path is returned.
      WriteFileBytes(folder / "elsewhere.bin", kJpeg);
      fs::create_symlink(folder / "elsewhere.bin", path);
      break;
  }
}

TEST(CoverImageFinder, PrefersByNameThenExtensionThenSpellingAndTakesOnlyRegularFiles) {
  struct Case {
    std::vector<Entry> entries;
    std::optional<std::string> found;
  };
  // The earlier rule outweighs the later ones: cover.png beats folder.jpg because the name counts
  // before the extension, and Cover.JPEG beats cover.png because the extension counts before the
  // spelling. Between names that differ in case only, the first in ASCII order wins, capitals
  // before small letters, so COVER.jpg comes first. These cases need a case-sensitive file system.
  const Case cases[] = {
      {{{"cover.jpg"}}, "cover.jpg"},
      {{{"COVER.JPG"}}, "COVER.JPG"},
      {{{"Folder.Jpeg"}}, "Folder.Jpeg"},
      {{{"FRONT.png"}}, "FRONT.png"},
      {{{"front.jpg"}, {"folder.jpg"}, {"cover.png"}}, "cover.png"},
      {{{"front.jpg"}, {"folder.png"}}, "folder.png"},
      {{{"cover.png"}, {"cover.jpeg"}, {"cover.jpg"}}, "cover.jpg"},
      {{{"cover.png"}, {"Cover.JPEG"}}, "Cover.JPEG"},
      {{{"cover.jpg"}, {"Cover.jpg"}, {"COVER.jpg"}}, "COVER.jpg"},
      {{{"cover.gif"}, {"back.jpg"}, {"cover.jpg.txt"}, {"mycover.jpg"}, {"cover"}, {".jpg"}}, std::nullopt},
      {{{"cover.jpg", Kind::Folder}, {"folder.png"}}, "folder.png"},
      {{{"cover.jpg", Kind::Fifo}}, std::nullopt},
      {{{"cover.jpg", Kind::LinkToFile}}, "cover.jpg"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::string names;
    for (const Entry& entry : c.entries) {
      Make(folder, entry);
      names += entry.name + " ";
    }
    SCOPED_TRACE(names);
    const std::optional<fs::path> found = FindCoverImage(folder.Path());
    if (!c.found) {
      // The message is evaluated only when the check fails, so found is dereferenced only when it
      // holds a path.
      EXPECT_FALSE(found) << *found;
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, folder.Path() / *c.found);
  }
  EXPECT_FALSE(FindCoverImage("/nonexistent/velbrin-album"));
}

// The size limit and the type are judged on the file's bytes, never on its name.
TEST(CoverImageLoader, AcceptsJpegAndPngByTheirMagicAndRefusesTheRestWithAReason) {
  ScratchFolder folder;
  // Growing the file pads it with zeros and keeps its start, so limit.jpg and big.jpg differ in
  // length alone.
  const auto sized = [&](const std::string& name, const Bytes& start, std::size_t size) {
    WriteFileBytes(folder / name, start);
    fs::resize_file(folder / name, size);
    return folder / name;
  };
  WriteFileBytes(folder / "cover.jpg", kPng);
  WriteFileBytes(folder / "picture.png", kJpeg);
  WriteFileBytes(folder / "text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'});
  WriteFileBytes(folder / "empty.png", {});
  // One byte short of the 8-byte PNG signature: a partial match must not count.
  WriteFileBytes(folder / "short.png", Bytes(kPng.begin(), kPng.begin() + 7));
  // Opening a FIFO for plain reading waits for a writer, and there is none: a loader that did so
  // would hang here.
  ASSERT_EQ(::mkfifo((folder / "fifo.jpg").c_str(), 0600), 0);
  fs::create_directory(folder / "folder.jpg");

  struct Case {
    std::string path;
    const char* mimeType;  // null: refused
  };
  // The limit itself is still accepted and one byte more is refused.
  const Case cases[] = {
      {folder / "cover.jpg", "image/png"},
      {folder / "picture.png", "image/jpeg"},
      {sized("limit.jpg", kJpeg, kMaxCoverImageBytes), "image/jpeg"},
      {sized("big.jpg", kJpeg, kMaxCoverImageBytes + 1), nullptr},
      {folder / "text.jpg", nullptr},
      {folder / "empty.png", nullptr},
      {folder / "short.png", nullptr},
      {folder / "fifo.jpg", nullptr},
      {folder / "folder.jpg", nullptr},
      {folder / "missing.jpg", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LoadedCoverImage loaded = LoadCoverImage(c.path);
    if (c.mimeType == nullptr) {
      EXPECT_FALSE(loaded.image);
      EXPECT_NE(loaded.error.find(c.path), std::string::npos) << loaded.error;
      continue;
    }
    ASSERT_TRUE(loaded.image) << loaded.error;
    EXPECT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.image->mimeType, c.mimeType);
    EXPECT_EQ(loaded.image->bytes, ReadFileBytes(c.path));
  }
  // The loop asks only that the path be named; these two also tell the reasons apart.
  EXPECT_NE(LoadCoverImage(folder / "big.jpg").error.find("太大"), std::string::npos);
  EXPECT_NE(LoadCoverImage(folder / "text.jpg").error.find("不是JPEG或PNG图片"), std::string::npos);
}

TEST(CoverImageSaver, WritesCoverByTypeReplacingAFileOrPlantedLinkWithoutFollowingIt) {
  ScratchFolder album;
  ScratchFolder elsewhere;
  const Bytes victim = {'k', 'e', 'e', 'p'};
  WriteFileBytes(elsewhere / "victim", victim);
  // Writing through this link would change victim, which lies outside the album.
  fs::create_symlink(elsewhere / "victim", album / "cover.jpg");
  WriteFileBytes(album / "cover.png", Bytes{'o', 'l', 'd'});

  EXPECT_EQ(SaveCoverImage(CoverImage{"image/jpeg", kJpeg}, album.Path().string()), "");
  // A trailing slash on the folder must lead to the same cover.png.
  EXPECT_EQ(SaveCoverImage(CoverImage{"image/png", kPng}, album.Path().string() + "/"), "");

  EXPECT_EQ(ReadFileBytes(elsewhere / "victim"), victim);
  EXPECT_FALSE(fs::is_symlink(album / "cover.jpg"));
  EXPECT_EQ(ReadFileBytes(album / "cover.jpg"), kJpeg);
  EXPECT_EQ(ReadFileBytes(album / "cover.png"), kPng);
  EXPECT_EQ(std::distance(fs::directory_iterator(album.Path()), fs::directory_iterator()), 2) << "a part file was left";
}

TEST(CoverImageSaver, AFolderThatCannotTakeTheFileGivesAReasonNamingIt) {
  ScratchFolder album;
  const std::string missing = album / "no such album";
  const std::string error = SaveCoverImage(CoverImage{"image/png", kPng}, missing);
  // Success is an empty string, so this also fails if the save claims to have worked.
  EXPECT_NE(error.find(missing + "/cover.png"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
