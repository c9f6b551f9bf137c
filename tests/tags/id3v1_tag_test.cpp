/*
 * Checks the ID3v1 writer by tagging files of known content and comparing the last 128 bytes with
 * a tag built separately. The writing tests go through Tag, which opens the path, sets both fields
 * and then drops its CId3v1Tag, so one call is a complete session on the file. A file without a
 * tag must grow by 128 bytes and one with a tag must keep its size. The remaining tests use the
 * object directly for refused files, a failed write and the hold an open tag has on its file.
 */
#include "tags/id3v1_tag.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

// The values run 1, 8, 15 and so on modulo 256. As 7 is odd they repeat only after 256 bytes, so
// content shifted by less than that is noticed.
Bytes Filler(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// The 128 bytes our writer leaves: marker, the two fields, zeros, genre 12.
Bytes ExpectedTag(const std::string& title, const std::string& artist) {
  return ExpectedId3v1(title, artist, kId3v1GenreOther);
}

// The file must have at least count bytes, or the start would lie before its first one.
Bytes Tail(const Bytes& bytes, std::size_t count) { return Bytes(bytes.end() - static_cast<long>(count), bytes.end()); }

// Returns 0 only if the open and both writes did. The | evaluates both sides, so one field is
// still attempted when the other fails; which goes first is not fixed.
int Tag(const std::string& path, const std::string& title, const std::string& artist) {
  CId3v1Tag tag;
  if (tag.OpenTag(path) != 0) return -1;
  return tag.SetTitle(title) | tag.SetArtist(artist);
}

TEST(Id3v1Tag, AppendsToAnUntaggedFileAndLeavesItsBytes) {
  ScratchFolder folder;
  const std::string path = folder / "song.flac";
  const Bytes audio = Filler(1000);
  WriteFileBytes(path, audio);

  ASSERT_EQ(Tag(path, "Title", "Singer"), 0);

  const Bytes result = ReadFileBytes(path);
  ASSERT_EQ(result.size(), 1128u);
  EXPECT_EQ(Bytes(result.begin(), result.begin() + 1000), audio);
  EXPECT_EQ(Tail(result, 128), ExpectedTag("Title", "Singer"));
}

TEST(Id3v1Tag, RewritesAnExistingTagInPlaceAndBlanksItsOtherFields) {
  ScratchFolder folder;
  const std::string path = folder / "song.mp3";
  Bytes file = Filler(500);
  Bytes oldTag(128, 'x');
  oldTag[0] = 'T';
  oldTag[1] = 'A';
  oldTag[2] = 'G';
  // Track 9, genre 17 and the 'x' everywhere else would stand out against the zeros and genre 12
  // expected, should anything of the old tag survive.
  oldTag[126] = 9;
  oldTag[127] = 17;
  file.insert(file.end(), oldTag.begin(), oldTag.end());
  WriteFileBytes(path, file);

  ASSERT_EQ(Tag(path, "New", "Artist"), 0);

  const Bytes result = ReadFileBytes(path);
  ASSERT_EQ(result.size(), file.size());
  EXPECT_EQ(Tail(result, 128), ExpectedTag("New", "Artist"));
}

TEST(Id3v1Tag, TaggingTwiceLeavesOneTagWithTheSecondTexts) {
  ScratchFolder folder;
  const std::string path = folder / "song.mp3";
  WriteFileBytes(path, Filler(300));

  ASSERT_EQ(Tag(path, "First title", "First singer"), 0);
  ASSERT_EQ(Tag(path, "Second", "Other"), 0);

  const Bytes result = ReadFileBytes(path);
  ASSERT_EQ(result.size(), 428u);
  EXPECT_EQ(Tail(result, 128), ExpectedTag("Second", "Other"));
}

// "\xD6\xD0" is one GBK character.
std::string GbkCharacters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xD6\xD0";
  return text;
}

TEST(Id3v1Tag, FieldsTakeTheWholeCharactersOfTheFirstThirtyBytes) {
  // 16 two-byte characters are 32 bytes, of which 15 fit exactly. With an "a" in front only 14 do,
  // making 29 bytes and one zero. A zero byte inside the text ends it, so "ab\0cd" is stored as
  // "ab".
  struct Case {
    std::string text;
    std::string field;
  } cases[] = {
      {"", std::string(30, '\0')},
      {std::string(30, 'T'), std::string(30, 'T')},
      {std::string(30, 'L') + "cut", std::string(30, 'L')},
      {GbkCharacters(16), GbkCharacters(15)},
      // The 30th byte would be the first half of a character: left out.
      {std::string(29, 'a') + GbkCharacters(1), std::string(29, 'a') + '\0'},
      {"a" + GbkCharacters(16), "a" + GbkCharacters(14) + '\0'},
      {std::string("ab\0cd", 5), std::string("ab") + std::string(28, '\0')},
  };
  for (const Case& c : cases) {
    // A new file for each case, so none rewrites the tag another has left.
    ScratchFolder folder;
    const std::string path = folder / "song.mp3";
    WriteFileBytes(path, Filler(200));
    ASSERT_EQ(Tag(path, c.text, c.text), 0);
    const Bytes tag = Tail(ReadFileBytes(path), 128);
    // The title takes bytes 3 to 32 and the artist 33 to 62.
    EXPECT_EQ(std::string(tag.begin() + 3, tag.begin() + 33), c.field) << c.text;
    EXPECT_EQ(std::string(tag.begin() + 33, tag.begin() + 63), c.field) << c.text;
  }
}

TEST(Id3v1Tag, RefusesShortAndMissingFilesWithoutChangingThem) {
  ScratchFolder folder;
  const std::string shortPath = folder / "short.mp3";
  WriteFileBytes(shortPath, Filler(100));
  CId3v1Tag shortTag;
  // 100 bytes are fewer than a tag has, and such a file is refused rather than given one.
  EXPECT_EQ(shortTag.OpenTag(shortPath), -1);
  shortTag.Close();
  EXPECT_EQ(ReadFileBytes(shortPath), Filler(100));

  CId3v1Tag missingTag;
  EXPECT_EQ(missingTag.OpenTag(folder / "missing.mp3"), -1);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.mp3"));
}

TEST(Id3v1Tag, AFailedWriteIsReportedOnStandardError) {
  CId3v1Tag tag;  // never opened, so the write cannot happen
  testing::internal::CaptureStderr();
  EXPECT_EQ(tag.SetTitle("Title"), -1);
  const std::string message = testing::internal::GetCapturedStderr();
  // Looks for the field's name only, which leaves the wording of the message free.
  EXPECT_NE(message.find("title"), std::string::npos) << message;
}

TEST(Id3v1Tag, HoldsTheFileUntilClosed) {
  ScratchFolder folder;
  const std::string path = folder / "song.mp3";
  WriteFileBytes(path, Filler(300));
  CId3v1Tag first;
  ASSERT_EQ(first.OpenTag(path), 0);
  CId3v1Tag second;
  EXPECT_EQ(second.OpenTag(path), -1);
  // Close alone lets go of the file; the object need not be destroyed first.
  first.Close();
  EXPECT_EQ(second.OpenTag(path), 0);
}

}  // namespace
