#pragma once

#include <optional>
#include <string>

#include "tags/modern_tag_fields.h"

// The kinds of file a modern tag is written into, each with its own tag:
// MP3 an ID3v2.3 tag in UTF-16 at the front, FLAC Vorbis comments and
// PICTURE blocks, APE an APEv2 tag at the end.
enum class TaggedFormat { Mp3, Flac, Ape };

// The format a file's name says (.mp3, .flac, .ape); none for another name.
std::optional<TaggedFormat> TaggedFormatOf(const std::string& path);

// Whether a tag was written, and why not.
struct TagWriteResult {
  bool written = false;
  std::string reason;
};

// Writes the fields into the file's modern tag through TagLib: each field
// given replaces what the tag held for it, a field left empty leaves the tag
// as it was. The file must not end with an ID3v1 block: TagLib would rewrite
// it as Latin-1. A cover is embedded as given: its loader has checked it. On
// failure the file may be half written; callers work on a copy.
TagWriteResult WriteModernTag(const std::string& path, TaggedFormat format, const ModernTagFields& fields);
