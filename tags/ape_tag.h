#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tags/ape_tag_item.h"
#include "tags/file_io.h"

// The tag of an ".ape" file: reads the ID3v1 or APEv2 tag the file ends with
// into a list of items, and appends an ID3v1 tag. No APEv2 tag is written.
class CApeTag {
 public:
  static constexpr int MAX_ITEMS = 256;

  // Opens the file (a failed open leaves every read failing) and, when
  // analyse is set, reads its tag at once.
  CApeTag(std::u16string_view fileName, bool analyse);
  ~CApeTag();
  CApeTag(const CApeTag&) = delete;
  CApeTag& operator=(const CApeTag&) = delete;

  // Appends a 128-byte ID3v1 tag, genre "Pop" (13), with the two texts in
  // the tag code page, each cut after its last whole character within 30
  // bytes. 1 when it was written whole, else 0.
  int AppendId3v1(const std::string& title, const std::string& singer);

  int ReadTags();

  // Index of the first item with this key, ignoring case; -1 for none.
  int FindItem(std::u16string_view key);
  // Adds or replaces an item (a replaced one keeps its place); an empty value
  // removes it. 0 done; -1 when a read-only item stands in the way or the
  // list is full.
  int PutItem(std::u16string_view key, std::string_view value, std::uint32_t flags);
  // Texts end at their first zero; an empty one removes the item.
  int PutText(std::u16string_view key, std::string_view text, bool alreadyUtf8);
  int PutWideText(std::u16string_view key, std::u16string_view text);
  int RemoveItem(int index);
  int RemoveItem(std::u16string_view key);
  int RemoveAllItems();
  // A fixed-width ID3v1 field, its trailing spaces and zeros dropped.
  int PutId3v1Field(std::u16string_view key, std::string_view field);
  // One APEv2 item at the start of bytes (what is left of the item area):
  // the PutItem result, or -1 for an invalid item. bytesUsed: its length.
  int ParseItem(std::span<const std::uint8_t> bytes, int& bytesUsed);
  // Writes at the end of the file and returns to where it was: 0 or 1001.
  int WriteAtEnd(std::span<const std::uint8_t> bytes);

  int ItemCount() const { return static_cast<int>(m_items.size()); }
  const ApeTagItem& Item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
  int TagSize() const { return m_nTagSize; }
  bool HasApeTag() const { return m_bHasApeTag; }
  int ApeVersion() const { return m_nApeVersion; }
  bool HasId3v1Tag() const { return m_bHasId3v1Tag; }

 private:
  bool ReadId3v1Tag();
  void ReadApeTag();
  void ParseItems(std::span<const std::uint8_t> area, int itemCount);

  std::unique_ptr<CFileIo> m_pFile;
  bool m_bAnalysed = false;
  int m_nTagSize = 0;
  std::vector<ApeTagItem> m_items;
  bool m_bHasApeTag = false;
  int m_nApeVersion = -1;
  bool m_bHasId3v1Tag = false;
};
