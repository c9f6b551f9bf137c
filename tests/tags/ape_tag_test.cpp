/*
 * Builds small files byte by byte, ending in an APEv2 or an ID3v1 tag, and checks what CApeTag
 * reads from them, changes in memory and appends on disk. The builders feed one another: a RawItem
 * goes through ItemBytes into FileWithApeTag, which puts the item area between blocks made by
 * ApeBlock. TaggedFile then writes the bytes to a scratch folder, a CApeTag is constructed on the
 * wide path, and ItemsOf turns its list into pairs that are compared in order. The tests share no
 * state; the last one reads a corpus folder instead of built files.
 */
#include "tags/ape_tag.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tags/text_conversion.h"
#include "tests/fixtures/expected_id3v1.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/fixtures/test_files.h"

namespace {

using Items = std::vector<std::pair<std::u16string, std::string>>;

std::u16string Wide(const std::string& path) { return FileSystemNameToWide(path); }

// Pushes the low byte first, so 2000 (0x7D0) becomes D0 07 00 00 whatever the byte order of the
// machine running the test.
void AppendLittleEndian(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Append(Bytes& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

struct RawItem {
  std::string key;
  std::string value;
  std::uint32_t flags = 0;
};

// The layout is value size, flags, key, a zero byte, value, and the size counts the value only.
// {"Title", "Song"} gives 4 + 4 + 5 + 1 + 4 = 18 bytes. Tests below patch single bytes by these
// offsets, so a change of layout has to be carried over to them.
Bytes ItemBytes(const RawItem& item) {
  Bytes bytes;
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(item.value.size()));
  AppendLittleEndian(bytes, item.flags);
  Append(bytes, item.key);
  bytes.push_back(0);
  Append(bytes, item.value);
  return bytes;
}

// The fields of an APEv2 footer; by default they describe the items given.
struct Footer {
  std::int32_t version = 2000;
  std::optional<std::int32_t> itemCount = std::nullopt;  // by default the number of items
  std::optional<std::int32_t> tagSize = std::nullopt;  // by default the items and the footer
  std::uint32_t flags = 0;
};

// Makes the 32 bytes that serve as header and as footer: 8 of marker, four numbers of 4 bytes, 8
// zeros. Both optionals are dereferenced unchecked, so the caller must have filled them in, as
// FileWithApeTag does.
Bytes ApeBlock(const Footer& footer, std::uint32_t extraFlags) {
  Bytes block;
  Append(block, "APETAGEX");
  AppendLittleEndian(block, static_cast<std::uint32_t>(footer.version));
  AppendLittleEndian(block, static_cast<std::uint32_t>(*footer.tagSize));
  AppendLittleEndian(block, static_cast<std::uint32_t>(*footer.itemCount));
  AppendLittleEndian(block, footer.flags | extraFlags);
  block.resize(block.size() + 8, 0);
  return block;
}

// Audio stand-in, then an APEv2 tag (with a header when flags bit 31 is set).
Bytes FileWithApeTag(const std::vector<Bytes>& items, Footer footer) {
  Bytes area;
  for (const Bytes& item : items) area.insert(area.end(), item.begin(), item.end());
  // Only what the test left open is filled in. A value it did give is written even when it
  // contradicts the items, which is how the bad footers come about.
  if (!footer.itemCount) footer.itemCount = static_cast<std::int32_t>(items.size());
  // The stored size leaves the header out: one item of 18 bytes gives 50, with a header or
  // without.
  if (!footer.tagSize) footer.tagSize = static_cast<std::int32_t>(area.size() + 32);
  Bytes file(300, 0x55);
  if ((footer.flags & (1u << 31)) != 0) {
    // The header repeats the footer's fields with bit 29 added. RefusesBadFooters sets that bit on
    // the footer itself to have it taken for a header.
    const Bytes header = ApeBlock(footer, 1u << 29);
    file.insert(file.end(), header.begin(), header.end());
  }
  file.insert(file.end(), area.begin(), area.end());
  const Bytes end = ApeBlock(footer, 0);
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

Bytes FileWithApeItems(const std::vector<RawItem>& items) {
  std::vector<Bytes> raw;
  for (const RawItem& item : items) raw.push_back(ItemBytes(item));
  return FileWithApeTag(raw, {});
}

struct Id3v1Fields {
  std::string title, artist, album, year, comment;
  std::uint8_t track = 0;
  std::uint8_t genre = 0;
};

// Pads with zeros, and resize also cuts a longer text, so the fields behind it keep their offsets.
Bytes Field(const std::string& text, std::size_t width) {
  Bytes field(text.begin(), text.end());
  field.resize(width, 0);
  return field;
}

// The tag is 3 + 30 + 30 + 30 + 4 + 29 + 1 + 1 = 128 bytes. The comment gets 29 so that the track
// lands at offset 126 and the genre at 127; a comment shorter than that leaves the zero at offset
// 125 by which ID3v1.1 marks a track number.
Bytes FileWithId3v1(const Id3v1Fields& fields) {
  Bytes file(200, 0x55);
  Append(file, "TAG");
  for (const auto& [text, width] : {std::pair{fields.title, 30}, {fields.artist, 30}, {fields.album, 30},
                                    {fields.year, 4}, {fields.comment, 29}}) {
    const Bytes field = Field(text, static_cast<std::size_t>(width));
    file.insert(file.end(), field.begin(), field.end());
  }
  file.push_back(fields.track);
  file.push_back(fields.genre);
  return file;
}

Items ItemsOf(const CApeTag& tag) {
  Items items;
  for (int i = 0; i < tag.ItemCount(); ++i) items.emplace_back(tag.Item(i).key, tag.Item(i).value);
  return items;
}

// Writes the bytes as a file and reads its tag.
class TaggedFile {
 public:
  explicit TaggedFile(const Bytes& bytes) : m_path(m_folder / "track.ape") { WriteFileBytes(m_path, bytes); }
  const std::string& Path() const { return m_path; }
  std::u16string WidePath() const { return Wide(m_path); }

 private:
  // Must stay declared before m_path, whose initializer uses it: members are initialized in the
  // order of declaration.
  ScratchFolder m_folder;
  std::string m_path;
};

// The pairs hold their own strings, so the result outlives the file object and the tag.
Items ReadItems(const Bytes& bytes) {
  TaggedFile file(bytes);
  CApeTag tag(file.WidePath(), true);
  return ItemsOf(tag);
}

TEST(ApeTag, ReadsAnId3v1TagIntoItems) {
  // The title is padded with spaces to 30 bytes and the album is nothing but spaces: trailing
  // spaces are dropped, and a text that ends up empty makes no item. Artist comes out before Title
  // although the tag stores them the other way round.
  TaggedFile file(FileWithId3v1(
      {"Song" + std::string(26, ' '), "Band", std::string(30, ' '), "1999", "", 5, 17}));
  CApeTag tag(file.WidePath(), true);
  EXPECT_EQ(ItemsOf(tag),
            (Items{{u"Artist", "Band"}, {u"Title", "Song"}, {u"Year", "1999"}, {u"Track", "5"}, {u"Genre", "Rock"}}));
  EXPECT_TRUE(tag.HasId3v1Tag());
  EXPECT_FALSE(tag.HasApeTag());
  EXPECT_EQ(tag.ApeVersion(), -1);
  EXPECT_EQ(tag.TagSize(), 128);
}

TEST(ApeTag, NamesTheTrackAndGenreBytes) {
  const struct {
    std::uint8_t track, genre;
    std::string trackText, genreText;
  } cases[] = {
      {0, 0, "0", "Blues"},          {255, 255, "255", "Undefined"}, {1, 200, "1", "Undefined"},
      {2, 147, "2", "SynthPop"},     {3, 148, "3", "Undefined"},     {4, 13, "4", "Pop"},
      {5, 140, "5", "Contemporary C"}, {6, 12, "6", "Other"},
  };
  for (const auto& c : cases) {
    // The empty texts make no items, but a track or genre byte of 0 still does, as "0" and
    // "Blues".
    const Items items = ReadItems(FileWithId3v1({"T", "", "", "", "", c.track, c.genre}));
    EXPECT_EQ(items, (Items{{u"Title", "T"}, {u"Track", c.trackText}, {u"Genre", c.genreText}})) << int(c.genre);
  }
}

TEST(ApeTag, Id3v1TextsAreConvertedFromTheTagCodePageToUtf8) {
  const Items items = ReadItems(FileWithId3v1({"\xD6\xD0", "", "", "", "", 1, 13}));
  EXPECT_EQ(items.at(0), (std::pair<std::u16string, std::string>{u"Title", "\xE4\xB8\xAD"}));
}

TEST(ApeTag, ReadsAnApeV2TagWithHeader) {
  const Bytes bytes = FileWithApeTag({ItemBytes({"Title", "Song"}), ItemBytes({"Artist", "\xE4\xB8\xAD"})},
                                     {.flags = 1u << 31});
  TaggedFile file(bytes);
  CApeTag tag(file.WidePath(), true);
  EXPECT_EQ(ItemsOf(tag), (Items{{u"Title", "Song"}, {u"Artist", "\xE4\xB8\xAD"}}));
  EXPECT_TRUE(tag.HasApeTag());
  EXPECT_FALSE(tag.HasId3v1Tag());
  EXPECT_EQ(tag.ApeVersion(), 2000);
  // Takes off the 300 filler bytes and the header. Two items of 18 bytes give 36 + 32 = 68 here,
  // and TagSize, which counts the header too, gives 100.
  const int itemsAndFooter = static_cast<int>(bytes.size()) - 300 - 32;
  EXPECT_EQ(tag.TagSize(), itemsAndFooter + 32);
}

TEST(ApeTag, RefusesBadFooters) {
  const std::vector<Bytes> items = {ItemBytes({"Title", "Song"})};
  // 50, the size FileWithApeTag would write by itself. The last part adds 4000 to it, more than
  // the whole file of 350 bytes holds.
  const std::int32_t size = static_cast<std::int32_t>(items[0].size()) + 32;
  // Where there is a limit, the case lies one step outside it: 2001, 65537, 31, and a size that
  // leaves 16 MiB + 1 for the items once the 32 bytes of footer are taken off.
  const struct {
    const char* defect;
    Footer footer;
  } cases[] = {
      {"version above 2000", {.version = 2001}},
      {"a header, not a footer", {.flags = 1u << 29}},
      {"more than 65536 items", {.itemCount = 65537}},
      {"smaller than the footer", {.tagSize = 31}},
      {"negative size", {.tagSize = -100}},
      {"item area above 16 MiB", {.tagSize = 16 * 1024 * 1024 + 33}},
  };
  for (const auto& c : cases) {
    TaggedFile file(FileWithApeTag(items, c.footer));
    CApeTag tag(file.WidePath(), true);
    EXPECT_EQ(tag.ItemCount(), 0) << c.defect;
    // An empty list alone would not prove a refusal: the last part of this test has no items
    // either, yet HasApeTag is true there.
    EXPECT_FALSE(tag.HasApeTag()) << c.defect;
    EXPECT_EQ(tag.TagSize(), 0) << c.defect;
  }
  // Accepted, but the item area it claims is not there to read.
  TaggedFile file(FileWithApeTag(items, {.tagSize = size + 4000}));
  CApeTag tag(file.WidePath(), true);
  EXPECT_TRUE(tag.HasApeTag());
  EXPECT_EQ(tag.ItemCount(), 0);
}

TEST(ApeTag, ParsingStopsAtTheFirstBadItemAndKeepsThoseBefore) {
  const Bytes good = ItemBytes({"Title", "Song"});
  auto badKey = [](std::uint8_t byte) {
    Bytes item = ItemBytes({"Ke?y", "x"});
    // The key starts at offset 8, so offset 10 is the '?'. The cases put 0x1F, 0x7F and 0x80
    // there, the values just outside printable ASCII and the first one above 7 bits.
    item[10] = byte;
    return item;
  };
  Bytes negativeSize = ItemBytes({"Year", "1999"});
  // Byte 3 is the top byte of the value size, so 4 becomes 0x80000004, which is negative as a
  // signed number.
  negativeSize[3] = 0x80;
  Bytes pastTheArea = ItemBytes({"Year", "1999"});
  // Claims 5 bytes where 4 follow. The item has to be the last in its case, since with another
  // behind it the fifth byte would come from that one.
  pastTheArea[0] = 5;
  const struct {
    const char* defect;
    std::vector<Bytes> items;
    std::int32_t itemCount;
  } cases[] = {
      {"count above the items present", {good}, 3},
      {"key byte 0x7F", {good, badKey(0x7F), good}, 3},
      {"key byte 0x80", {good, badKey(0x80), good}, 3},
      {"key byte 0x1F", {good, badKey(0x1F), good}, 3},
      {"negative value size", {good, negativeSize, good}, 3},
      {"value past the item area", {good, pastTheArea}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadItems(FileWithApeTag(c.items, {.itemCount = c.itemCount})), (Items{{u"Title", "Song"}})) << c.defect;
  }
}

TEST(ApeTag, KeysDifferingOnlyInCaseMakeOneItem) {
  // The later item takes the place of the earlier one and brings its own spelling of the key, so
  // TITLE stands in front of Year.
  EXPECT_EQ(ReadItems(FileWithApeItems({{"Title", "Old"}, {"Year", "1999"}, {"TITLE", "New"}})),
            (Items{{u"TITLE", "New"}, {u"Year", "1999"}}));
  // A read-only first item refuses the second, and parsing ends there.
  EXPECT_EQ(ReadItems(FileWithApeItems({{"Title", "Old", 1}, {"TITLE", "New"}, {"Year", "1999"}})),
            (Items{{u"Title", "Old"}}));
  // An empty value removes the item of that key.
  EXPECT_EQ(ReadItems(FileWithApeItems({{"Title", "Old"}, {"Year", "1999"}, {"title", ""}})),
            (Items{{u"Year", "1999"}}));
}

TEST(ApeTag, TheItemListHoldsAtMost256) {
  std::vector<RawItem> items;
  // Two more than the list takes: Key0 to Key255 go in, Key256 and Key257 find it full.
  for (int i = 0; i < 258; ++i) items.push_back({"Key" + std::to_string(i), "v"});
  const Items read = ReadItems(FileWithApeItems(items));
  ASSERT_EQ(read.size(), 256u);
  EXPECT_EQ(read.back().first, u"Key255");

  TaggedFile file(FileWithApeItems(items));
  CApeTag tag(file.WidePath(), true);
  EXPECT_EQ(tag.PutText(u"One more", "x", true), -1);
  EXPECT_EQ(tag.PutText(u"key0", "replaced", true), 0);  // replacing still works
}

TEST(ApeTag, ItemOperations) {
  // Ten zero bytes hold no tag, so the list starts empty and the indexes below follow from the
  // calls alone.
  TaggedFile file(Bytes(10, 0));
  CApeTag tag(file.WidePath(), true);
  // With false the text is converted from the tag code page, so D6 D0 is stored as the UTF-8 bytes
  // E4 B8 AD.
  EXPECT_EQ(tag.PutText(u"Title", "\xD6\xD0", false), 0);
  EXPECT_EQ(tag.PutWideText(u"Artist", u"\u00E9"), 0);
  // The length has to be given: a view made from the literal alone would end at its leading zero
  // byte and be empty.
  EXPECT_EQ(tag.PutItem(u"Cover", std::string_view("\0\1\2", 3), 2), 0);
  EXPECT_EQ(tag.PutItem(u"Locked", "x", 1), 0);
  EXPECT_EQ(ItemsOf(tag), (Items{{u"Title", "\xE4\xB8\xAD"}, {u"Artist", "\xC3\xA9"},
                                 {u"Cover", std::string("\0\1\2", 3)}, {u"Locked", "x"}}));
  EXPECT_EQ(tag.Item(2).flags, 2u);
  EXPECT_EQ(tag.FindItem(u"ARTIST"), 1);
  // Case is ignored, but the key has to match in full; a prefix finds nothing.
  EXPECT_EQ(tag.FindItem(u"Artis"), -1);

  // Flag 1 made this item read-only, so replacing it is refused. Removing it, on the next line, is
  // not.
  EXPECT_EQ(tag.PutItem(u"locked", "y", 0), -1);
  EXPECT_EQ(tag.PutText(u"LOCKED", "", false), 0) << "a removal by PutText goes through RemoveItem";
  EXPECT_EQ(tag.PutText(u"Title", "", false), 0);
  EXPECT_EQ(tag.RemoveItem(u"nothing"), -1);
  // Two items are left by now, so 2 is the first index past the end.
  EXPECT_EQ(tag.RemoveItem(2), -1);
  EXPECT_EQ(tag.RemoveItem(-1), -1);
  EXPECT_EQ(ItemsOf(tag), (Items{{u"Artist", "\xC3\xA9"}, {u"Cover", std::string("\0\1\2", 3)}}));
  EXPECT_EQ(tag.RemoveAllItems(), 0);
  EXPECT_EQ(tag.ItemCount(), 0);
}

// "\xD6\xD0" is one GBK character.
std::string GbkCharacters(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xD6\xD0";
  return text;
}

TEST(ApeTag, AppendId3v1AddsATagBehindWhatever) {
  const Bytes audio(1000, 0x42);
  const Bytes id3 = FileWithId3v1({"Old", "Tag", "", "", "", 1, 2});
  const struct {
    Bytes file;
    std::string title, singer;
    // What fits into 30 bytes. "a" and 14 two-byte characters take 29; a 15th would need bytes 30
    // and 31 and is left out whole.
    std::string storedTitle;
  } cases[] = {
      {audio, "Song", "Singer", "Song"},
      {audio, std::string(40, 'L'), "\xD6\xD0", std::string(30, 'L')},
      // Cut after the last whole GBK character that fits.
      {audio, "a" + GbkCharacters(16), "", "a" + GbkCharacters(14)},
      {audio, "", "", ""},
      {id3, "Second", "Tag", "Second"},  // a second tag, behind the first
  };
  for (const auto& c : cases) {
    TaggedFile file(c.file);
    {
      CApeTag tag(file.WidePath(), true);
      // Here 1 is success and 0 failure, unlike the Put and Remove calls, which return 0 and -1.
      EXPECT_EQ(tag.AppendId3v1(c.title, c.singer), 1);
    }
    const Bytes result = ReadFileBytes(file.Path());
    ASSERT_EQ(result.size(), c.file.size() + 128);
    // The old bytes must come through untouched. In the last case they end in a tag of their own,
    // so 328 bytes become 456.
    EXPECT_EQ(Bytes(result.begin(), result.begin() + static_cast<long>(c.file.size())), c.file);
    EXPECT_EQ(Bytes(result.end() - 128, result.end()), ExpectedId3v1(c.storedTitle, c.singer, kId3v1GenrePop));
  }
}

TEST(ApeTag, AppendId3v1ToAMissingFileFails) {
  ScratchFolder folder;
  CApeTag tag(Wide(folder / "missing.ape"), true);
  EXPECT_EQ(tag.ItemCount(), 0);
  EXPECT_EQ(tag.AppendId3v1("Song", "Singer"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.ape"));
}

// Runs in a child process: as root, permissions would not stop a write.
[[noreturn]] void AppendAsAnotherUser(const std::u16string& path) {
  // The group goes first, because after setuid the process may no longer change it. Exit code 2
  // keeps a failed switch apart from a failed check, which gives 1.
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
  int result = 0;
  {
    CApeTag tag(path, true);
    result = tag.AppendId3v1("Song", "Singer");
  }
  // _Exit runs no destructors, hence the block above that ends the tag's life first. An append
  // that fails with 0 is the wanted outcome and becomes exit code 0.
  std::_Exit(result == 0 ? 0 : 1);
}

TEST(ApeTag, AppendId3v1ToAReadOnlyFileFailsAndLeavesIt) {
  TaggedFile file(Bytes(500, 1));
  // Lets the other user through the folder, so that the append fails on the file's own permissions
  // and not on the way to it.
  ASSERT_EQ(chmod(std::filesystem::path(file.Path()).parent_path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.Path().c_str(), 0444), 0);
  EXPECT_EXIT(AppendAsAnotherUser(file.WidePath()), testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(file.Path()), Bytes(500, 1));
}

const std::string CORPUS = std::string(VELBRIN_SHARED_DIR) + "/corpus/tags/";

TEST(ApeTag, ReadsRealTags) {
  const struct {
    std::string file;
    Items items;
  } cases[] = {
      {"mutagen/oldtag.apev2",
       {{u"Track", "07"}, {u"Artist", "AnArtist"}, {u"Title", "Some Music"}, {u"Album", "A test case"}}},
      // An APEv2 tag in front of the ID3v1 tag is not looked for.
      {"music-metadata-tag-only/apev2+id3v1.1-genre17.tag",
       {{u"Artist", "Wanastowi Vjecy"}, {u"Album", "Torpedo"}, {u"Title", "Masinfuhrer"}, {u"Year", "2006"},
        {u"Track", "11"}, {u"Genre", "Rock"}}},
  };
  for (const auto& c : cases) {
    // A missing file would otherwise show up only as an empty item list, since the constructor
    // reports nothing.
    ASSERT_TRUE(std::filesystem::exists(CORPUS + c.file)) << "corpus file missing: " << c.file;
    CApeTag tag(Wide(CORPUS + c.file), true);
    EXPECT_EQ(ItemsOf(tag), c.items) << c.file;
  }
}

}  // namespace
