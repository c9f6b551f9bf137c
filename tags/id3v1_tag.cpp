#include "tags/id3v1_tag.h"

#include <array>
#include <cstdio>
#include <limits>

namespace {

constexpr auto TAG_SIZE = static_cast<std::int32_t>(kId3v1TagBytes);
constexpr std::uint8_t GENRE_OTHER = 12;

using TagBlock = std::array<std::uint8_t, kId3v1TagBytes>;

// A text field read back from the tag: its bytes up to the first zero.
std::string FieldText(const TagBlock& block, Id3v1Field field) {
  const std::string_view bytes = Id3v1FieldBytes(block.data(), field);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

}  // namespace

int CId3v1Tag::OpenTag(const std::string& path) {
  // Nobody else may hold the file while its end is rewritten.
  if (!Open(path, Access::ReadWrite, Sharing::Exclusive)) return -1;
  const off_t length = Length();
  // Positions are 32-bit: a file too long for them is refused, not wrapped.
  if (length < TAG_SIZE || length > std::numeric_limits<std::int32_t>::max() - TAG_SIZE) return -1;
  std::int32_t position = 0;
  if (FindTagPosition(static_cast<std::int32_t>(length), &position) != 0) return -1;
  TagBlock blank{};
  StartId3v1Block(blank.data(), GENRE_OTHER);
  std::size_t written = 0;
  if (Seek(position, SEEK_SET) != position || !Write(blank.data(), blank.size(), &written)) return -1;
  m_nFileLength = position + TAG_SIZE;
  return ReadBack();
}

// An existing tag at the end is reused in place; otherwise the new one goes
// after the last byte.
int CId3v1Tag::FindTagPosition(std::int32_t length, std::int32_t* position) {
  TagBlock block{};
  std::size_t got = 0;
  if (Seek(length - TAG_SIZE, SEEK_SET) < 0 || !Read(block.data(), block.size(), &got)) return -1;
  const bool hasTag = got == block.size() && HasId3v1Marker(block.data());
  *position = hasTag ? length - TAG_SIZE : length;
  return 0;
}

int CId3v1Tag::ReadBack() {
  TagBlock block{};
  std::size_t got = 0;
  if (Seek(m_nFileLength - TAG_SIZE, SEEK_SET) < 0 || !Read(block.data(), block.size(), &got) ||
      got != block.size() || !HasId3v1Marker(block.data())) {
    return -1;
  }
  m_strTitle = FieldText(block, kId3v1Title);
  m_strArtist = FieldText(block, kId3v1Artist);
  m_strAlbum = FieldText(block, kId3v1Album);
  m_strYear = FieldText(block, kId3v1Year);
  m_strComment = FieldText(block, kId3v1Comment);
  return 0;
}

int CId3v1Tag::SetTitle(const std::string& text) { return WriteField(kId3v1Title, text, "title"); }

int CId3v1Tag::SetArtist(const std::string& text) { return WriteField(kId3v1Artist, text, "artist"); }

int CId3v1Tag::WriteField(Id3v1Field field, const std::string& text, const char* fieldName) {
  TagBlock block{};
  PutId3v1Text(block.data(), field, text);
  const off_t position = m_nFileLength - TAG_SIZE + static_cast<off_t>(field.offset);
  std::size_t written = 0;
  if (m_nFileLength == 0 || Seek(position, SEEK_SET) != position ||
      !Write(block.data() + field.offset, field.width, &written)) {
    const std::string reason = m_nFileLength == 0 ? "no tag is open" : LastErrorMessage();
    std::fprintf(stderr, "CId3v1Tag: cannot write the %s: %s\n", fieldName, reason.c_str());
    return -1;
  }
  return 0;
}
