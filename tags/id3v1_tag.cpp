#include "tags/id3v1_tag.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr std::int32_t TAG_SIZE = 128;
constexpr int FIELD_WIDTH = 30;
constexpr int TITLE_OFFSET = 3;
constexpr int ARTIST_OFFSET = 33;
constexpr std::uint8_t GENRE_OTHER = 12;

using TagBlock = std::array<char, TAG_SIZE>;

TagBlock BlankTag() {
  TagBlock block{};
  std::memcpy(block.data(), "TAG", 3);
  block[TAG_SIZE - 1] = static_cast<char>(GENRE_OTHER);
  return block;
}

// A text field read back from the tag: its bytes up to the first zero.
std::string FieldText(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

}  // namespace

int CId3v1Tag::OpenTag(const std::string& path) {
  // Nobody else may hold the file while its end is rewritten.
  if (!Open(path, Access::ReadWrite, Sharing::Exclusive)) return -1;
  const off_t length = Length();
  // Positions are 32-bit: a file too long for them is refused, not wrapped.
  if (length < TAG_SIZE || length > std::numeric_limits<std::int32_t>::max() - TAG_SIZE) return -1;
  std::int32_t position = 0;
  if (FindTagPosition(static_cast<std::int32_t>(length), &position) != 0) return -1;
  const TagBlock blank = BlankTag();
  std::size_t written = 0;
  if (Seek(position, SEEK_SET) != position || !Write(blank.data(), blank.size(), &written)) return -1;
  m_nFileLength = position + TAG_SIZE;
  return ReadBack();
}

// An existing tag at the end is reused in place; otherwise the new one goes
// after the last byte.
int CId3v1Tag::FindTagPosition(std::int32_t length, std::int32_t* position) {
  char marker[3];
  std::size_t got = 0;
  if (Seek(length - TAG_SIZE, SEEK_SET) < 0 || !Read(marker, sizeof marker, &got)) return -1;
  const bool hasTag = got == sizeof marker && std::memcmp(marker, "TAG", 3) == 0;
  *position = hasTag ? length - TAG_SIZE : length;
  return 0;
}

int CId3v1Tag::ReadBack() {
  TagBlock block{};
  std::size_t got = 0;
  if (Seek(m_nFileLength - TAG_SIZE, SEEK_SET) < 0 || !Read(block.data(), block.size(), &got) ||
      got != block.size() || std::memcmp(block.data(), "TAG", 3) != 0) {
    return -1;
  }
  m_strTitle = FieldText(&block[3], 30);
  m_strArtist = FieldText(&block[33], 30);
  m_strAlbum = FieldText(&block[63], 30);
  m_strYear = FieldText(&block[93], 4);
  m_strComment = FieldText(&block[97], 28);
  return 0;
}

int CId3v1Tag::SetTitle(const std::string& text) { return WriteField(TITLE_OFFSET, text, "title"); }

int CId3v1Tag::SetArtist(const std::string& text) { return WriteField(ARTIST_OFFSET, text, "artist"); }

int CId3v1Tag::WriteField(int tagOffset, const std::string& text, const char* fieldName) {
  std::array<char, FIELD_WIDTH> field{};
  // A zero-terminated text: nothing after its first zero byte counts.
  std::memcpy(field.data(), text.c_str(), strnlen(text.c_str(), field.size()));
  const off_t position = m_nFileLength - TAG_SIZE + tagOffset;
  std::size_t written = 0;
  if (position < 0 || Seek(position, SEEK_SET) != position || !Write(field.data(), field.size(), &written)) {
    const std::string reason = position < 0 ? "no tag is open" : LastErrorMessage();
    std::fprintf(stderr, "CId3v1Tag: cannot write the %s: %s\n", fieldName, reason.c_str());
    return -1;
  }
  return 0;
}
