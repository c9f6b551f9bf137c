/*
 * Checks LookupCache, which keeps each answer as a file in a single folder, and the choice of that
 * folder from the environment. Write tells whether the answer was kept, and Read gives nothing for
 * a key that is unknown or refused.
 */
#include "metadata/lookup_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/fixtures/scratch_folder.h"

namespace {

TEST(LookupCache, KeepsAnswersByKeyInItsFolderOnly) {
  ScratchFolder scratch;
  // The folder does not exist yet, so the first write has to create it.
  const LookupCache cache(scratch / "velbrin");
  EXPECT_EQ(cache.Read("musicbrainz-x.json"), std::nullopt);
  ASSERT_TRUE(cache.Write("musicbrainz-x.json", "{\"releases\":[]}"));
  EXPECT_EQ(cache.Read("musicbrainz-x.json"), "{\"releases\":[]}");
  ASSERT_TRUE(cache.Write("musicbrainz-x.json", "new"));
  EXPECT_EQ(cache.Read("musicbrainz-x.json"), "new");
  // A key becomes a file name, so one that is empty, starts with a dot, or holds a slash or a
  // space is refused.
  for (const char* key : {"", "..", ".hidden", "../escape", "a/b", "gnudb-rock-1 2"}) {
    EXPECT_FALSE(cache.Write(key, "x")) << key;
    EXPECT_EQ(cache.Read(key), std::nullopt) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(scratch / "escape"));
  // Writing the same key twice leaves one file, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch / "velbrin"), {}), 1);
  EXPECT_FALSE(LookupCache("").Write("musicbrainz-x.json", "x")) << "no folder keeps nothing";
}

TEST(LookupCache, LivesInTheUsersCacheFolder) {
  struct Case {
    const char* name;
    const char* cacheDir;
    const char* xdgCacheHome;
    std::string folder;
  } cases[] = {
      {"the test's folder first", "/tmp/t", "/x", "/tmp/t"},
      {"else the user's cache", nullptr, "/x", "/x/velbrin"},
      {"else in the home folder", nullptr, nullptr, std::string(std::getenv("HOME")) + "/.cache/velbrin"},
  };
  for (const Case& c : cases) {
    // A null stands for an unset variable. It has to be removed explicitly, or the value set by
    // the case before would still win.
    if (c.cacheDir != nullptr) setenv("VELBRIN_CACHE_DIR", c.cacheDir, 1); else unsetenv("VELBRIN_CACHE_DIR");
    if (c.xdgCacheHome != nullptr) setenv("XDG_CACHE_HOME", c.xdgCacheHome, 1); else unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(ConfiguredCacheFolder(), c.folder) << c.name;
  }
}

}  // namespace
