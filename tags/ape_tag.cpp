/*
 * Turns the tag at the end of a file into items held in memory, and can append an ID3v1 block.
 * ReadTags tries the last 128 bytes for an ID3v1 tag and, failing that, the last 32 for an APEv2
 * footer, whose item area ParseItems walks; both routes store through PutItem. An object made
 * without analysis reads the tag at the first FindItem or PutItem, with m_bAnalysed as the guard.
 * Changes to the items do not reach the file, and an append does not change the items.
 */
#include "tags/ape_tag.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/little_endian.h"
#include "tags/id3_genre_names.h"
#include "tags/id3v1_layout.h"
#include "tags/terminated_text.h"
#include "tags/text_conversion.h"

namespace {

constexpr auto ID3V1_SIZE = static_cast<std::int32_t>(kId3v1TagBytes);
constexpr std::uint8_t GENRE_POP = 13;

constexpr int APE_FOOTER_SIZE = 32;
constexpr std::int32_t APE_NEWEST_VERSION = 2000;
constexpr std::int32_t APE_MAX_ITEMS = 65536;
constexpr std::int32_t APE_MAX_ITEM_AREA = 16 * 1024 * 1024;
constexpr std::uint32_t APE_HAS_HEADER = 1u << 31;
constexpr std::uint32_t APE_IS_HEADER = 1u << 29;
// The value's size and the item's flags, four bytes each; the key follows at once.
constexpr int APE_ITEM_HEAD_SIZE = 8;

// A size of 0x80000000 or more turns negative here, which the range checks then refuse.
std::int32_t SignedLe32(const std::uint8_t* bytes) { return static_cast<std::int32_t>(GetLe32(bytes)); }

std::string_view Bytes(const std::uint8_t* bytes, std::size_t count) {
  return std::string_view(reinterpret_cast<const char*>(bytes), count);
}

char16_t FoldCase(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// Keys come from the file as printable ASCII, so only its letters fold.
bool KeysEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

struct ApeFooter {
  std::int32_t version;
  std::int32_t tagSize;  // the items and the footer, without a header
  std::int32_t itemCount;
  std::uint32_t flags;
};

// Bytes 0 to 7 are the "APETAGEX" marker, which ReadApeTag compares before it calls this.
ApeFooter DecodeFooter(const std::uint8_t* bytes) {
  return {SignedLe32(bytes + 8), SignedLe32(bytes + 12), SignedLe32(bytes + 16),
          GetLe32(bytes + 20)};
}

// The lower bound on tagSize comes before the subtraction and keeps the area size in ReadApeTag
// from going negative. A negative item count passes and simply yields no items.
bool IsAcceptable(const ApeFooter& footer) {
  return footer.version <= APE_NEWEST_VERSION && footer.itemCount <= APE_MAX_ITEMS &&
         footer.tagSize >= APE_FOOTER_SIZE && footer.tagSize - APE_FOOTER_SIZE <= APE_MAX_ITEM_AREA &&
         (footer.flags & APE_IS_HEADER) == 0;
}

// The key of an item whose head starts at bytes: its length up to the zero
// byte, or -1 when a byte is not printable ASCII or no zero comes.
int KeyLength(std::span<const std::uint8_t> bytes) {
  // For the key "Year" the zero stands at index 12, giving 12 - 8 = 4. An empty key gives 0 and is
  // accepted.
  for (std::size_t i = APE_ITEM_HEAD_SIZE; i < bytes.size(); ++i) {
    if (bytes[i] == 0) return static_cast<int>(i - APE_ITEM_HEAD_SIZE);
    if (bytes[i] < 0x20 || bytes[i] > 0x7E) return -1;
  }
  return -1;
}

}  // namespace

CApeTag::CApeTag(std::u16string_view fileName, bool analyse) : m_pFile(std::make_unique<CFileIo>()) {
  m_pFile->OpenExisting(fileName);
  m_items.reserve(MAX_ITEMS);
  if (analyse) ReadTags();
}

CApeTag::~CApeTag() { RemoveAllItems(); }

// Starts afresh, dropping items put in by hand as well. The result is 0 even when no tag is found;
// HasId3v1Tag and HasApeTag tell that.
int CApeTag::ReadTags() {
  RemoveAllItems();
  m_nTagSize = 0;
  // Before any item goes in, so that the item operations do not analyse again.
  m_bAnalysed = true;
  const int position = m_pFile->Tell();
  m_bHasId3v1Tag = false;
  m_bHasApeTag = false;
  m_nApeVersion = -1;
  // A file that ends in an ID3v1 tag is not searched for an APEv2 tag.
  if (!ReadId3v1Tag()) ReadApeTag();
  m_pFile->Seek(position, CFileIo::FILE_BEGIN);
  return 0;
}

bool CApeTag::ReadId3v1Tag() {
  std::array<std::uint8_t, kId3v1TagBytes> tag{};
  std::uint32_t got = 0;
  // In a file shorter than 128 bytes this move fails unreported, but the read then comes back
  // short too and the count check refuses it.
  m_pFile->Seek(-ID3V1_SIZE, CFileIo::FILE_END);
  if (m_pFile->Read(tag.data(), ID3V1_SIZE, got) != 0 || got != kId3v1TagBytes || !HasId3v1Marker(tag.data())) {
    return false;
  }
  m_bHasId3v1Tag = true;
  m_nTagSize += ID3V1_SIZE;
  PutId3v1Field(u"Artist", Id3v1FieldBytes(tag.data(), kId3v1Artist));
  PutId3v1Field(u"Album", Id3v1FieldBytes(tag.data(), kId3v1Album));
  PutId3v1Field(u"Title", Id3v1FieldBytes(tag.data(), kId3v1Title));
  PutId3v1Field(u"Comment", Id3v1FieldBytes(tag.data(), kId3v1Comment));
  PutId3v1Field(u"Year", Id3v1FieldBytes(tag.data(), kId3v1Year));
  // A track byte of 0 still makes an item, "0", since its text is not empty.
  PutText(u"Track", std::to_string(tag[kId3v1TrackOffset]), false);
  PutWideText(u"Genre", Id3GenreName(tag[kId3v1GenreOffset]));
  return true;
}

void CApeTag::ReadApeTag() {
  std::array<std::uint8_t, APE_FOOTER_SIZE> bytes{};
  std::uint32_t got = 0;
  m_pFile->Seek(-APE_FOOTER_SIZE, CFileIo::FILE_END);
  if (m_pFile->Read(bytes.data(), APE_FOOTER_SIZE, got) != 0 || got != APE_FOOTER_SIZE ||
      std::memcmp(bytes.data(), "APETAGEX", 8) != 0) {
    return;
  }
  const ApeFooter footer = DecodeFooter(bytes.data());
  if (!IsAcceptable(footer)) return;
  // These come from the footer alone, so they hold even when the item area then proves unreadable.
  m_bHasApeTag = true;
  m_nApeVersion = footer.version;
  // tagSize leaves out a header: with 100 bytes of items it is 132, and a header brings the whole
  // tag to 164.
  m_nTagSize += footer.tagSize + ((footer.flags & APE_HAS_HEADER) != 0 ? APE_FOOTER_SIZE : 0);

  // A claimed area larger than the file cannot be read whole: no need to
  // allocate it.
  const int length = m_pFile->Length();
  // An unknown length (-1) skips this test and leaves the verdict to the read below.
  if (length >= 0 && footer.tagSize > length) return;
  std::vector<std::uint8_t> area(static_cast<std::size_t>(footer.tagSize - APE_FOOTER_SIZE));
  m_pFile->Seek(-footer.tagSize, CFileIo::FILE_END);
  if (m_pFile->Read(area.data(), static_cast<std::int32_t>(area.size()), got) != 0 || got != area.size()) return;
  ParseItems(area, footer.itemCount);
}

void CApeTag::ParseItems(std::span<const std::uint8_t> area, int itemCount) {
  std::size_t offset = 0;
  for (int i = 0; i < itemCount; ++i) {
    int used = 0;
    // An item's start is known only from the length of the one before, so the first failure ends
    // the walk; the items already stored stay. ParseItem uses no more than it is given, which
    // keeps offset within the area.
    if (ParseItem(area.subspan(offset), used) != 0) return;
    offset += static_cast<std::size_t>(used);
  }
}

int CApeTag::ParseItem(std::span<const std::uint8_t> bytes, int& bytesUsed) {
  bytesUsed = 0;
  if (bytes.size() < APE_ITEM_HEAD_SIZE) return -1;
  const std::int32_t valueSize = SignedLe32(bytes.data());
  const std::uint32_t flags = GetLe32(bytes.data() + 4);
  const int keyLength = KeyLength(bytes);
  if (keyLength < 0 || valueSize < 0) return -1;
  // For the key "Year" and the value "1999" the value starts at 8 + 4 + 1 = 13, and bytesUsed
  // becomes 17.
  const std::size_t valueStart = APE_ITEM_HEAD_SIZE + static_cast<std::size_t>(keyLength) + 1;
  // KeyLength found the zero inside bytes, so valueStart is at most bytes.size() and the
  // subtraction cannot wrap.
  if (static_cast<std::size_t>(valueSize) > bytes.size() - valueStart) return -1;

  const std::u16string key = Utf8ToWide(Bytes(bytes.data() + APE_ITEM_HEAD_SIZE, static_cast<std::size_t>(keyLength)));
  bytesUsed = static_cast<int>(valueStart) + valueSize;
  return PutItem(key, Bytes(bytes.data() + valueStart, static_cast<std::size_t>(valueSize)), flags);
}

int CApeTag::FindItem(std::u16string_view key) {
  if (!m_bAnalysed) ReadTags();
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (KeysEqual(m_items[i].key, key)) return static_cast<int>(i);
  }
  return -1;
}

int CApeTag::PutItem(std::u16string_view key, std::string_view value, std::uint32_t flags) {
  if (!m_bAnalysed) ReadTags();
  const bool removal = value.empty();
  const int index = FindItem(key);
  if (index < 0) {
    if (removal) return 0;
    // A full list refuses new keys only; replacing an item still works.
    if (ItemCount() >= MAX_ITEMS) return -1;
    m_items.push_back({std::u16string(key), std::string(value), flags});
    return 0;
  }
  ApeTagItem& item = m_items[static_cast<std::size_t>(index)];
  // Comes before the removal, so a read-only item is neither replaced nor removed here.
  if (item.IsReadOnly()) return -1;
  if (removal) return RemoveItem(index);
  // The key's spelling and the flags are replaced along with the value. The copies are made before
  // the old item goes, so key and value may point into it.
  item = {std::u16string(key), std::string(value), flags};
  return 0;
}

int CApeTag::PutText(std::u16string_view key, std::string_view text, bool alreadyUtf8) {
  text = UpToTerminator(text);
  // Gives -1 when there is no such item, unlike PutItem, which takes an empty value for an unknown
  // key as done.
  if (text.empty()) return RemoveItem(key);
  if (alreadyUtf8) return PutItem(key, text, 0);
  return PutItem(key, AnsiToUtf8(text), 0);
}

int CApeTag::PutWideText(std::u16string_view key, std::u16string_view text) {
  text = UpToTerminator(text);
  if (text.empty()) return RemoveItem(key);
  return PutText(key, WideToUtf8(text), true);
}

int CApeTag::RemoveItem(int index) {
  if (index < 0 || index >= ItemCount()) return -1;
  m_items.erase(m_items.begin() + index);
  return 0;
}

int CApeTag::RemoveItem(std::u16string_view key) { return RemoveItem(FindItem(key)); }

int CApeTag::RemoveAllItems() {
  m_items.clear();
  return 0;
}

int CApeTag::PutId3v1Field(std::u16string_view key, std::string_view field) {
  // The explicit length 2 keeps the zero in the set of characters to trim; the literal alone would
  // end before it. A field of nothing but padding becomes an empty text, so no item results.
  const std::size_t end = field.find_last_not_of(std::string_view(" \0", 2));
  PutText(key, end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1), false);
  return 0;
}

int CApeTag::AppendId3v1(const std::string& title, const std::string& singer) {
  std::array<std::uint8_t, kId3v1TagBytes> block{};
  StartId3v1Block(block.data(), GENRE_POP);
  PutId3v1Text(block.data(), kId3v1Title, title);
  PutId3v1Text(block.data(), kId3v1Artist, singer);
  // Turns the 0 that means success in WriteAtEnd into this method's 1.
  return WriteAtEnd(block) == 0 ? 1 : 0;
}

int CApeTag::WriteAtEnd(std::span<const std::uint8_t> bytes) {
  const int position = m_pFile->Tell();
  m_pFile->Seek(0, CFileIo::FILE_END);
  std::uint32_t written = 0;
  // written needs no look: Write gives 0 only when every byte went out.
  const int result = m_pFile->Write(bytes.data(), static_cast<std::int32_t>(bytes.size()), written);
  m_pFile->Seek(position, CFileIo::FILE_BEGIN);
  return result;
}
