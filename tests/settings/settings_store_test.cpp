/*
 * Checks SettingsStore through the ini file it keeps: values are set and saved, the text of the
 * file is compared, and a second store reads them back. The fixture points the configuration
 * folder at a scratch folder, so no test touches the user's own settings. Other tests plant
 * damaged files or bad values and capture stderr, since a store must then fall back to defaults
 * and say so. Capture has to begin before the store is made, as the warning may come while it
 * loads.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/fixtures/scoped_environment.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

std::string FileText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The order of the members matters: TMPDIR is set before m_config is made, and the last two need
// m_config. They are destroyed in reverse, so each variable's scope ends before the folder it
// names. The velbrin folder itself is not created here; a test that plants a file has to make it,
// and otherwise saving does.
class SettingsStoreTest : public ::testing::Test {
 protected:
  ScratchFolder m_temp;
  ScopedEnvironment m_tmpdir{"TMPDIR", m_temp.Path().string()};
  ScratchFolder m_config;
  ScopedEnvironment m_configDir{"VELBRIN_CONFIG_DIR", m_config / "velbrin"};
  std::string m_file = m_config / "velbrin/velbrin.ini";
};

TEST_F(SettingsStoreTest, RemembersWhatWasSavedInAnIniFile) {
  {
    const SettingsStore fresh;
    // A null and an empty QString compare equal, so this does not tell "not set" from "set to
    // nothing".
    EXPECT_EQ(fresh.SaveFolder(), QString());
    EXPECT_EQ(fresh.Formats(), QStringList());
    EXPECT_EQ(fresh.NameTemplate(), QString());
    EXPECT_FALSE(fresh.Lyrics());
    EXPECT_TRUE(fresh.AccurateRip());
    EXPECT_EQ(fresh.Jobs(), 0);
    EXPECT_FALSE(fresh.Id3v1TagsOnly());
    EXPECT_TRUE(fresh.LookUpOnOpen());
    EXPECT_EQ(fresh.GnuDbEmail(), QString());
  }
  EXPECT_FALSE(std::filesystem::exists(m_file)) << "reading writes nothing";

  SettingsStore store;
  // The path has a space and characters outside ASCII, and has to survive being written to the
  // file and read back.
  store.SetSaveFolder(QStringLiteral("/home/用户/音乐 new"));
  store.SetFormats({QStringLiteral("phone-mp3")});
  store.SetLyrics(true);
  // Each value set here differs from its default above, so the second store cannot pass by falling
  // back to defaults.
  store.SetAccurateRip(false);
  store.SetJobs(3);
  store.SetId3v1TagsOnly(true);
  store.SetLookUpOnOpen(false);
  ASSERT_TRUE(store.Save());

  const std::string text = FileText(m_file);
  EXPECT_NE(text.find("[conversion]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("format=phone-mp3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lyrics=true\n"), std::string::npos) << text;
  // Section and key are matched together, which also requires accurateRip to be the first key
  // under [verify].
  EXPECT_NE(text.find("[verify]\naccurateRip=false\n"), std::string::npos) << text;
  EXPECT_NE(text.find("jobs=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[tags]\nmode=id3v1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[lookup]\nonOpen=false\n"), std::string::npos) << text;
  // A new object, so the values can only have come from the file.
  const SettingsStore again;
  EXPECT_EQ(again.SaveFolder(), QStringLiteral("/home/用户/音乐 new"));
  EXPECT_EQ(again.Formats(), QStringList{QStringLiteral("phone-mp3")});
  EXPECT_TRUE(again.Lyrics());
  EXPECT_FALSE(again.AccurateRip());
  EXPECT_EQ(again.Jobs(), 3);
  EXPECT_TRUE(again.Id3v1TagsOnly());
  EXPECT_FALSE(again.LookUpOnOpen());
}

TEST_F(SettingsStoreTest, LivesUnderTheUsersConfigurationFolderUnlessMoved) {
  EXPECT_EQ(SettingsStore::FilePath().toStdString(), m_file);
  // Takes away the fixture's variable for the rest of this test, so the path falls back to
  // XDG_CONFIG_HOME with a velbrin folder below it.
  const ScopedEnvironment unmoved("VELBRIN_CONFIG_DIR", std::nullopt);
  const ScopedEnvironment home("XDG_CONFIG_HOME", m_config / "xdg");
  EXPECT_EQ(SettingsStore::FilePath().toStdString(), m_config / "xdg/velbrin/velbrin.ini");
}

TEST_F(SettingsStoreTest, ADamagedOrUnreadableFileGivesTheDefaultsAndAWarning) {
  Bytes garbage;
  // As 151 is odd, 300 steps pass through all 256 byte values, among them zero bytes and line
  // ends.
  for (int i = 0; i < 300; ++i) garbage.push_back(static_cast<std::uint8_t>(i * 151 + 7));
  // Cut to four bytes in the second row, which leaves "[con", a section that is never closed.
  const std::string good = "[conversion]\nsaveFolder=/music\nformat=flac\nlyrics=true\n";
  struct Case {
    const char* name;
    // Runs after the folder has been emptied, so each row puts its own damage in place.
    std::function<void()> plant;
    bool saves;  // whether the store can write its file afterwards
  } cases[] = {
      {"garbage bytes", [&] { WriteFileBytes(m_file, garbage); }, true},
      {"a good file cut by a lone section bracket",
       [&] { WriteFileBytes(m_file, Bytes(good.begin(), good.end())); std::filesystem::resize_file(m_file, 4); },
       true},
      {"a folder where the file should be", [&] { std::filesystem::create_directory(m_file); }, false},
  };
  for (const Case& c : cases) {
    // Also removes the folder planted under the name of the file, which would otherwise stay in
    // the way.
    std::filesystem::remove_all(m_config.Path() / "velbrin");
    std::filesystem::create_directories(m_config.Path() / "velbrin");
    c.plant();
    testing::internal::CaptureStderr();
    SettingsStore store;
    EXPECT_EQ(store.SaveFolder(), QString()) << c.name;
    EXPECT_EQ(store.Formats(), QStringList()) << c.name;
    EXPECT_FALSE(store.Lyrics()) << c.name;
    // Read only after the getters, so a warning given on load or on first use both count. It must
    // name the file, so the user can find it.
    EXPECT_NE(testing::internal::GetCapturedStderr().find(m_file), std::string::npos) << c.name;

    store.SetFormats({QStringLiteral("ape")});
    testing::internal::CaptureStderr();
    // A damaged file is no reason to refuse saving: it is replaced. Only the folder in its place
    // makes Save fail.
    EXPECT_EQ(store.Save(), c.saves) << c.name;
    // Something is printed exactly when saving fails.
    EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), c.saves) << c.name;
    if (c.saves) {
      EXPECT_EQ(SettingsStore().Formats(), QStringList{QStringLiteral("ape")}) << c.name << ": replaced";
    }
  }
}

// Several formats keep their order, a single one reads as it was written
// before there could be several, and none clears the key; the name
// template keeps its fields.
TEST_F(SettingsStoreTest, KeepsTheSetOfFormatsAndTheNameTemplate) {
  const struct {
    QStringList formats;
    const char* line;
  } cases[] = {
      {{QStringLiteral("flac"), QStringLiteral("mp3"), QStringLiteral("phone-mp3")}, "format=flac, mp3, phone-mp3\n"},
      {{QStringLiteral("ape")}, "format=ape\n"},
      {{}, "format=\n"},
  };
  // Every round saves over the file of the one before, so the empty list in the last row has to
  // replace "format=ape" and not leave it standing.
  for (const auto& c : cases) {
    SettingsStore store;
    store.SetFormats(c.formats);
    store.SetNameTemplate(QStringLiteral("%n %t - %a"));
    ASSERT_TRUE(store.Save());
    // The expected text runs to the end of the line, so a format too many would fail.
    EXPECT_NE(FileText(m_file).find(c.line), std::string::npos) << FileText(m_file);
    // The names come back without the space that follows each comma in the file.
    EXPECT_EQ(SettingsStore().Formats(), c.formats);
    EXPECT_EQ(SettingsStore().NameTemplate(), QStringLiteral("%n %t - %a"));
  }
}

TEST_F(SettingsStoreTest, AValueThatIsNotAValueOfItsKindGivesTheDefault) {
  std::filesystem::create_directories(m_config.Path() / "velbrin");
  // Valid and invalid values are mixed. accurateRip=1 is refused too, since only true and false
  // count; its default is also true, so only the warning shows the refusal.
  const std::string text = "[conversion]\nlyrics=maybe\nsaveFolder=/music\njobs=-2\n[verify]\naccurateRip=1\n[tags]\nmode=id3v2\n";
  WriteFileBytes(m_file, Bytes(text.begin(), text.end()));
  testing::internal::CaptureStderr();
  const SettingsStore store;
  EXPECT_FALSE(store.Lyrics());
  EXPECT_EQ(store.Jobs(), 0);
  EXPECT_TRUE(store.AccurateRip());
  EXPECT_FALSE(store.Id3v1TagsOnly());
  const std::string warnings = testing::internal::GetCapturedStderr();
  // Each refused value is named by section and key, so four bad values need four mentions.
  EXPECT_NE(warnings.find("conversion/lyrics"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("conversion/jobs"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("verify/accurateRip"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("tags/mode"), std::string::npos) << warnings;
  // One bad value does not spoil its neighbours: saveFolder stands between two of them and is
  // kept.
  EXPECT_EQ(store.SaveFolder(), QStringLiteral("/music"));
}

// Drives are told apart by vendor and model, which may hold a slash.
TEST_F(SettingsStoreTest, DriveOffsetsAreKeptPerDrive) {
  const QString plextor = QStringLiteral("PLEXTOR DVDR PX-716A");
  const QString slashed = QStringLiteral("HL-DT-ST DVD+-RW GH50N/B");
  {
    SettingsStore store;
    // An unknown drive gives nullopt and not 0, which would be an offset like any other.
    EXPECT_EQ(store.DriveOffset(plextor), std::nullopt);
    store.SetDriveOffset(plextor, 30);
    // Negative offsets have to survive as well.
    store.SetDriveOffset(slashed, -667);
    ASSERT_TRUE(store.Save());
  }
  const SettingsStore again;
  EXPECT_EQ(again.DriveOffset(plextor), 30);
  EXPECT_EQ(again.DriveOffset(slashed), -667);
  // The name up to the slash is no drive of its own; a slash taken as a group separator in the key
  // could make it look like one.
  EXPECT_EQ(again.DriveOffset(QStringLiteral("HL-DT-ST DVD+-RW GH50N")), std::nullopt);

  // Spaces in a key are written as %20 in the file, while the warning below shows the plain name.
  const std::string text = "[driveOffsets]\nSOME%20DRIVE=six\n";
  WriteFileBytes(m_file, Bytes(text.begin(), text.end()));
  testing::internal::CaptureStderr();
  // An offset that is no number counts as not set, again not as 0.
  EXPECT_EQ(SettingsStore().DriveOffset(QStringLiteral("SOME DRIVE")), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("driveOffsets/SOME DRIVE"), std::string::npos);
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeMadeFailsToSaveWithAWarning) {
  // A folder cannot be made below a plain file whatever the user's rights, so this fails for root
  // as well, which a folder without write permission would not.
  WriteFileBytes(m_config / "plain-file", Bytes{'x'});
  // Overrides the fixture's folder until the end of the test.
  const ScopedEnvironment moved("VELBRIN_CONFIG_DIR", m_config / "plain-file/velbrin");
  SettingsStore store;
  store.SetLyrics(true);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(store.Save());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
}

}  // namespace
