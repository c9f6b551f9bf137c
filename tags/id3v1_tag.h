#pragma once

#include <cstdint>
#include <string>

#include "tags/id3v1_layout.h"
#include "tags/posix_file.h"

// Ends an MP3 or FLAC file with a 128-byte ID3v1 tag holding a title and an
// artist; every other byte is zero but the genre, "Other" (12). The object is
// the open file itself; it closes in its destructor.
class CId3v1Tag : public CPosixFile {
 public:
  // Opens the file (a UTF-8 path), reuses a tag it already ends with or
  // appends one, and blanks it. 0 on success, -1 on failure.
  int OpenTag(const std::string& path);
  // The caller's text in the tag code page, up to its first zero byte and
  // cut after the last whole character within 30 bytes. 0 on success, -1
  // when the write failed; the error's text goes to standard error.
  int SetTitle(const std::string& text);
  int SetArtist(const std::string& text);

 private:
  int FindTagPosition(std::int32_t length, std::int32_t* position);
  int ReadBack();
  int WriteField(Id3v1Field field, const std::string& text, const char* fieldName);

  std::int32_t m_nFileLength = 0;
  std::string m_strTitle;
  std::string m_strArtist;
  std::string m_strAlbum;
  std::string m_strYear;
  std::string m_strComment;
};
