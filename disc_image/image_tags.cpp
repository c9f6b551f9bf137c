/*
 * Writes an image's album fields and its cue sheet into the encoded file. The helpers hand errors
 * up as text, where empty means success, and TagImage prints that text and reduces it to one
 * failure code. The sheet comes last, so when it fails in the full tag mode the album fields are
 * already written.
 */
#include "disc_image/image_tags.h"

#include <taglib/apefile.h>
#include <taglib/apetag.h>

#include <cstdio>

#include "disc_image/cue_sheet_text.h"
#include "disc_image/flac_sheet_writer.h"

namespace {

ModernTagFields AlbumFields(const AlbumTags& album) {
  ModernTagFields fields;
  fields.album = album.album;
  fields.artist = album.performer;
  fields.date = album.date;
  fields.genre = album.genre;
  fields.cover = album.cover;
  return fields;
}

std::string WriteApeSheet(const std::string& path, const std::string& text) {
  // The second argument skips reading the audio properties, which are not needed to write a tag.
  TagLib::APE::File file(path.c_str(), false);
  if (!file.isValid()) return "TagLib cannot open the file as APE";
  // The tag is created if the file has none, and an existing Cuesheet item is replaced, not added
  // to.
  file.APETag(true)->addValue("Cuesheet", TagLib::String(text, TagLib::String::UTF8), true);
  return file.save() ? std::string() : "TagLib could not save the APEv2 tag";
}

std::string WriteSheet(const std::string& path, TaggedFormat format, const ImageSheet& sheet) {
  const std::string text = CueSheetText(sheet);
  return format == TaggedFormat::Flac ? WriteFlacSheet(path, sheet, text) : WriteApeSheet(path, text);
}

std::string WriteTags(const std::string& path, TaggedFormat format, const AlbumTags& album, const ImageSheet& sheet) {
  if (album.mode == TagMode::Full) {
    const TagWriteResult written = WriteModernTag(path, format, AlbumFields(album));
    if (!written.written) return written.reason;
  }
  return WriteSheet(path, format, sheet);
}

}  // namespace

TrackFailure TagImage(const std::string& newFilePath, TaggedFormat format, const AlbumTags& album,
                      const ImageSheet& sheet) {
  const std::string error = WriteTags(newFilePath, format, album, sheet);
  if (error.empty()) return TrackFailure::None;
  std::fprintf(stderr, "velbrin: %s: %s\n", newFilePath.c_str(), error.c_str());
  return TrackFailure::TagNotWritten;
}
