/*
 * Writes one file's metadata through TagLib into the kind of tag its format uses. WriteModernTag
 * picks the format's writer, which opens the file, turns the fields into lists of names and texts,
 * puts the non-empty ones into the tag in memory, adds the cover and saves. MP3 replaces its
 * frames one by one, while FLAC and APE hand a joined list to PutTexts, which lets one name hold
 * several values. The file changes only at the save, and a failure comes back as a TagWriteResult
 * with a translated reason.
 */
#include "tags/modern_tag_writer.h"

#include <taglib/apefile.h>
#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/uniquefileidentifierframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/xiphcomment.h>

#include <charconv>
#include <set>
#include <utility>
#include <vector>

#include "language/translated.h"

namespace {

// A tag's name for a field and the field's text; an empty text is not
// written. A name listed more than once holds each of its texts.
using TagTexts = std::vector<std::pair<const char*, std::string>>;

// Serves both as the key in the tag's item map and as the item's own key, which have to agree.
constexpr const char* kApeCoverKey = "Cover Art (Front)";

// The encoding must be named: TagLib reads a std::string as Latin-1 by default, which would turn a
// two-byte "é" into two characters.
TagLib::String Text(const std::string& utf8) { return TagLib::String(utf8, TagLib::String::UTF8); }

// The length is passed along because picture data contains zero bytes, at which a plain C string
// would end.
TagLib::ByteVector Bytes(const std::vector<std::uint8_t>& bytes) {
  return TagLib::ByteVector(reinterpret_cast<const char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

// Zero and negative numbers become the empty text, which the writers leave out of the tag.
std::string Number(int value) { return value > 0 ? std::to_string(value) : std::string(); }

// "3/12", or "3" with the total unknown.
std::string NumberOfTotal(int number, int total) {
  // A total without a number is dropped too: 0 of 12 gives an empty text, not "0/12".
  if (number <= 0) return {};
  return total > 0 ? std::to_string(number) + "/" + std::to_string(total) : std::to_string(number);
}

// "3/12" as NumberOfTotal gives it; "0" alone for the audio before track 1,
// which no total counts.
std::string TrackText(const std::optional<int>& number, int total) {
  // No number at all gives an empty text, so the tag keeps the track number it had.
  if (!number) return {};
  // Zero needs its own case, since NumberOfTotal would return an empty text for it.
  return *number == 0 ? "0" : NumberOfTotal(*number, total);
}

// Fixed-point in every locale: a Qt program runs under the user's, where
// printf may write a decimal comma that no player reads.
std::string Fixed(double value, int decimals) {
  // to_chars writes no terminator, so the string is built from the end it reports. A value too
  // long for the buffer gives an empty text, and a peak is then left out of the tag.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(text, end) : std::string();
}

// The usual texts of ReplayGain: "-6.52 dB" and "0.988525".
std::string GainText(double gainDb) { return (gainDb >= 0 ? "+" : "") + Fixed(gainDb, 2) + " dB"; }

// Track and album values are independent: either pair may be missing, and its names then don't
// enter the list, so old values in the tag stay. The names are the same for all three formats.
TagTexts ReplayGainTexts(const ModernTagFields& fields) {
  TagTexts texts;
  if (fields.trackGain) {
    texts.emplace_back("REPLAYGAIN_TRACK_GAIN", GainText(fields.trackGain->gainDb));
    texts.emplace_back("REPLAYGAIN_TRACK_PEAK", Fixed(fields.trackGain->peak, 6));
  }
  if (fields.albumGain) {
    texts.emplace_back("REPLAYGAIN_ALBUM_GAIN", GainText(fields.albumGain->gainDb));
    texts.emplace_back("REPLAYGAIN_ALBUM_PEAK", Fixed(fields.albumGain->peak, 6));
  }
  return texts;
}

// One entry per id, for the tags that hold several values under one name.
void AddEach(TagTexts& texts, const char* name, const std::vector<std::string>& values) {
  // The list stores the name's pointer, not a copy, so the name has to outlive the list; the
  // callers pass string literals.
  for (const std::string& value : values) texts.emplace_back(name, value);
}

// Adds each non-empty text, a name's first text replacing what the tag held
// under it and its further texts added beside.
template <typename Put>
void PutTexts(const TagTexts& texts, Put put) {
  // Holds strings rather than the pointers of the list, so equal names match by their characters
  // even when they come from different literals.
  std::set<std::string> seen;
  for (const auto& [name, value] : texts) {
    // The name is recorded only once a non-empty text has been found for it. With the texts "",
    // "A" and "B" under one name, "A" still counts as first and replaces the old values, and "B"
    // is added beside it.
    if (!value.empty()) put(name, Text(value), seen.insert(name).second);
  }
}

// The only way a failed result is made here, so written is false whenever a reason is given.
TagWriteResult Failed(std::string reason) { return {false, std::move(reason)}; }

TagWriteResult Saved(bool saved) { return saved ? TagWriteResult{true, {}} : Failed(Translated("ModernTagWriter", "TagLib could not save the tag")); }

// --- MP3: ID3v2.3, every text in UTF-16 ---

TagTexts Id3v2Texts(const ModernTagFields& fields) {
  // TagLib keeps the date as TDRC and writes it as TYER into a v2.3 tag.
  return {{"TIT2", fields.title},       {"TPE1", fields.artist},
          {"TALB", fields.album},       {"TPE2", fields.albumArtist},
          {"TDRC", fields.date},        {"TCON", fields.genre},
          {"TRCK", TrackText(fields.trackNumber, fields.trackTotal)},
          {"TPOS", NumberOfTotal(fields.discNumber, fields.discTotal)},
          {"TPUB", fields.label},       {"TSRC", fields.isrc}};
}

// Several ids in one ID3v2.3 text, as v2.3 has no list: "id1/id2".
std::string Joined(const std::vector<std::string>& values) {
  std::string joined;
  // The slash depends on what has been gathered so far, so the first id gets none in front. No ids
  // give an empty text, which WriteId3v2 skips.
  for (const std::string& value : values) joined += (joined.empty() ? "" : "/") + value;
  return joined;
}

// The TXXX frames by their descriptions, as MusicBrainz Picard names them.
TagTexts Id3v2UserTexts(const ModernTagFields& fields) {
  const MusicBrainzIds& ids = fields.musicBrainz;
  // The ids are joined into one text because PutId3v2UserText replaces by description: a second
  // entry under the same one would remove the first. The recording's id is absent as it goes into
  // a UFID frame, and the label and ISRC have standard frames in Id3v2Texts.
  TagTexts texts = {{"CATALOGNUMBER", fields.catalogNumber},
                    {"BARCODE", fields.barcode},
                    {"MusicBrainz Album Id", ids.releaseId},
                    {"MusicBrainz Release Group Id", ids.releaseGroupId},
                    {"MusicBrainz Release Track Id", ids.releaseTrackId},
                    {"MusicBrainz Artist Id", Joined(ids.artistIds)},
                    {"MusicBrainz Album Artist Id", Joined(ids.albumArtistIds)}};
  for (auto& gain : ReplayGainTexts(fields)) texts.push_back(std::move(gain));
  return texts;
}

void PutId3v2Text(TagLib::ID3v2::Tag& tag, const char* frameId, const std::string& value) {
  // Removes every frame with this id, so a tag that held several artists in separate TPE1 frames
  // ends up with the new one alone. The tag takes ownership of the frame added below and deletes
  // it later.
  tag.removeFrames(frameId);
  auto* frame = new TagLib::ID3v2::TextIdentificationFrame(frameId, TagLib::String::UTF16);
  frame->setText(Text(value));
  tag.addFrame(frame);
}

// All user texts share the frame id TXXX and differ by description, so removing by id as
// PutId3v2Text does would wipe the others. Only frames with this description are replaced.
void PutId3v2UserText(TagLib::ID3v2::Tag& tag, const char* description, const std::string& value) {
  while (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(&tag, description)) tag.removeFrame(old);
  tag.addFrame(new TagLib::ID3v2::UserTextIdentificationFrame(description, TagLib::StringList(Text(value)),
                                                              TagLib::String::UTF16));
}

// The recording's id, in the UFID frame MusicBrainz owns.
void PutId3v2RecordingId(TagLib::ID3v2::Tag& tag, const std::string& recordingId) {
  constexpr const char* kOwner = "http://musicbrainz.org";
  for (auto* frame : tag.frameList("UFID")) {
    auto* ufid = dynamic_cast<TagLib::ID3v2::UniqueFileIdentifierFrame*>(frame);
    if (ufid != nullptr && ufid->owner() == kOwner) tag.removeFrame(ufid);
  }
  // The bytes are taken up to the terminator and without it, so the frame holds the id's
  // characters alone.
  tag.addFrame(new TagLib::ID3v2::UniqueFileIdentifierFrame(kOwner, TagLib::ByteVector(recordingId.c_str())));
}

void PutId3v2Lyrics(TagLib::ID3v2::Tag& tag, const std::string& lyrics) {
  // Lyrics in every language go, not only those with the language code set below.
  tag.removeFrames("USLT");
  auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
  // The frame requires a three-letter ISO 639-2 code; this one means Chinese and is written
  // whatever language the lyrics are in.
  frame->setLanguage("chi");
  frame->setText(Text(lyrics));
  tag.addFrame(frame);
}

void PutId3v2Cover(TagLib::ID3v2::Tag& tag, const CoverImage& cover) {
  // Removes pictures of every type, not only a front cover, so a tag with a back cover loses it
  // when a new cover is given.
  tag.removeFrames("APIC");
  auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
  frame->setTextEncoding(TagLib::String::UTF16);
  frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
  frame->setMimeType(cover.mimeType);
  frame->setPicture(Bytes(cover.bytes));
  tag.addFrame(frame);
}

TagWriteResult WriteId3v2(const std::string& path, const ModernTagFields& fields) {
  // False skips reading the audio properties, which nothing here uses.
  TagLib::MPEG::File file(path.c_str(), false);
  if (!file.isValid()) return Failed(Translated("ModernTagWriter", "TagLib cannot open the file as MP3"));
  // True has the tag created when the file has none, so there is always one to refer to. It
  // belongs to the file object and must not be used after it.
  TagLib::ID3v2::Tag& tag = *file.ID3v2Tag(true);
  for (const auto& [frameId, value] : Id3v2Texts(fields)) {
    // The check stands here because PutId3v2Text removes the old frame before adding its own: an
    // empty text passed on would erase what the tag held. The steps below are guarded for the same
    // reason.
    if (!value.empty()) PutId3v2Text(tag, frameId, value);
  }
  for (const auto& [description, value] : Id3v2UserTexts(fields)) {
    if (!value.empty()) PutId3v2UserText(tag, description, value);
  }
  if (!fields.musicBrainz.recordingId.empty()) PutId3v2RecordingId(tag, fields.musicBrainz.recordingId);
  if (!fields.lyrics.empty()) PutId3v2Lyrics(tag, fields.lyrics);
  if (fields.cover) PutId3v2Cover(tag, *fields.cover);
  // Only the ID3v2 tag, as v2.3: older Windows and car players read no v2.4.
  return Saved(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v3,
                         TagLib::File::DoNotDuplicate));
}

// --- FLAC: Vorbis comments and a PICTURE block ---

TagTexts VorbisTexts(const ModernTagFields& fields) {
  // Number and total have fields of their own here, so track 3 of 12 gives TRACKNUMBER "3" and
  // TRACKTOTAL "12". Track 0 is written as "0" without a total. A missing track number compares as
  // less than 0, so it gives neither.
  return {{"TITLE", fields.title},
          {"ARTIST", fields.artist},
          {"ALBUM", fields.album},
          {"ALBUMARTIST", fields.albumArtist},
          {"DATE", fields.date},
          {"GENRE", fields.genre},
          {"TRACKNUMBER", fields.trackNumber ? std::to_string(*fields.trackNumber) : std::string()},
          {"TRACKTOTAL", fields.trackNumber > 0 ? Number(fields.trackTotal) : std::string()},
          {"DISCNUMBER", Number(fields.discNumber)},
          {"DISCTOTAL", fields.discNumber > 0 ? Number(fields.discTotal) : std::string()},
          {"LYRICS", fields.lyrics}};
}

// The release's codes and MusicBrainz ids under the names Picard gives them
// in Vorbis comments and APEv2 alike (APE keys ignore case).
TagTexts ReleaseTexts(const ModernTagFields& fields, const char* label, const char* catalogNumber,
                      const char* barcode) {
  const MusicBrainzIds& ids = fields.musicBrainz;
  // The three names that FLAC and APE spell differently come from the caller. Mind the two track
  // ids: MUSICBRAINZ_TRACKID holds the recording's id, while the id of the track on this release
  // goes under MUSICBRAINZ_RELEASETRACKID.
  TagTexts texts = {{label, fields.label},
                    {catalogNumber, fields.catalogNumber},
                    {barcode, fields.barcode},
                    {"ISRC", fields.isrc},
                    {"MUSICBRAINZ_ALBUMID", ids.releaseId},
                    {"MUSICBRAINZ_RELEASEGROUPID", ids.releaseGroupId},
                    {"MUSICBRAINZ_RELEASETRACKID", ids.releaseTrackId},
                    {"MUSICBRAINZ_TRACKID", ids.recordingId}};
  // One entry per artist under the same name, which PutTexts turns into several values of one
  // field.
  AddEach(texts, "MUSICBRAINZ_ARTISTID", ids.artistIds);
  AddEach(texts, "MUSICBRAINZ_ALBUMARTISTID", ids.albumArtistIds);
  return texts;
}

void PutFlacCover(TagLib::FLAC::File& file, const CoverImage& cover) {
  // Drops all the file's pictures, whatever their type; the file object then owns the one added
  // below.
  file.removePictures();
  auto* picture = new TagLib::FLAC::Picture;
  picture->setType(TagLib::FLAC::Picture::FrontCover);
  picture->setMimeType(cover.mimeType);
  picture->setData(Bytes(cover.bytes));
  file.addPicture(picture);
}

TagWriteResult WriteVorbisComments(const std::string& path, const ModernTagFields& fields) {
  TagLib::FLAC::File file(path.c_str(), false);
  if (!file.isValid()) return Failed(Translated("ModernTagWriter", "TagLib cannot open the file as FLAC"));
  // Created when missing and owned by the file object, as in WriteId3v2.
  TagLib::Ogg::XiphComment& comment = *file.xiphComment(true);
  TagTexts texts = VorbisTexts(fields);
  for (auto& text : ReleaseTexts(fields, "LABEL", "CATALOGNUMBER", "BARCODE")) texts.push_back(std::move(text));
  for (auto& gain : ReplayGainTexts(fields)) texts.push_back(std::move(gain));
  // The flag for a name's first text is passed as addField's replace argument: true clears the old
  // values of the field, false adds beside them.
  PutTexts(texts, [&comment](const char* name, const TagLib::String& value, bool first) {
    comment.addField(name, value, first);
  });
  if (fields.cover) PutFlacCover(file, *fields.cover);
  return Saved(file.save());
}

// --- APE: an APEv2 tag, UTF-8 ---

TagTexts ApeTexts(const ModernTagFields& fields) {
  // Number and total share one item here, as in ID3v2, so track 3 of 12 is "3/12". The date goes
  // under "Year" in full, even when it holds more than a year.
  return {{"Title", fields.title},
          {"Artist", fields.artist},
          {"Album", fields.album},
          {"Album Artist", fields.albumArtist},
          {"Year", fields.date},
          {"Genre", fields.genre},
          {"Track", TrackText(fields.trackNumber, fields.trackTotal)},
          {"Disc", NumberOfTotal(fields.discNumber, fields.discTotal)},
          {"Lyrics", fields.lyrics}};
}

// A binary item: a file name, a zero byte, then the picture's bytes.
void PutApeCover(TagLib::APE::Tag& tag, const CoverImage& cover) {
  // Every type but image/png gets the .jpg name. The name is stored without its terminator, so the
  // separating zero is appended by hand: "cover.png" takes 9 bytes and the picture starts at byte
  // 10, counted from 0.
  TagLib::ByteVector value(cover.mimeType == "image/png" ? "cover.png" : "cover.jpg");
  value.append('\0');
  value.append(Bytes(cover.bytes));
  // True marks the item as binary, so its bytes are not taken for UTF-8 text. Only the item with
  // this key is replaced; pictures under other keys stay.
  tag.setItem(kApeCoverKey, TagLib::APE::Item(kApeCoverKey, value, true));
}

TagWriteResult WriteApeItems(const std::string& path, const ModernTagFields& fields) {
  TagLib::APE::File file(path.c_str(), false);
  if (!file.isValid()) return Failed(Translated("ModernTagWriter", "TagLib cannot open the file as APE"));
  TagLib::APE::Tag& tag = *file.APETag(true);
  TagTexts texts = ApeTexts(fields);
  for (auto& text : ReleaseTexts(fields, "Label", "CatalogNumber", "Barcode")) texts.push_back(std::move(text));
  for (auto& gain : ReplayGainTexts(fields)) texts.push_back(std::move(gain));
  // addValue's last argument replaces the item when true and otherwise adds a further value to it.
  PutTexts(texts, [&tag](const char* key, const TagLib::String& value, bool first) { tag.addValue(key, value, first); });
  if (fields.cover) PutApeCover(tag, *fields.cover);
  return Saved(file.save());
}

}  // namespace

std::optional<TaggedFormat> TaggedFormatOf(const std::string& path) {
  // The comparison minds case, so "song.mp3" is recognised and "song.MP3" is not.
  if (path.ends_with(".mp3")) return TaggedFormat::Mp3;
  if (path.ends_with(".flac")) return TaggedFormat::Flac;
  if (path.ends_with(".ape")) return TaggedFormat::Ape;
  return std::nullopt;
}

TagWriteResult WriteModernTag(const std::string& path, TaggedFormat format, const ModernTagFields& fields) {
  switch (format) {
    case TaggedFormat::Mp3:
      return WriteId3v2(path, fields);
    case TaggedFormat::Flac:
      return WriteVorbisComments(path, fields);
    case TaggedFormat::Ape:
      return WriteApeItems(path, fields);
  }
  // Reached only by a value outside the enumeration, as each of its members returns above.
  return Failed(Translated("ModernTagWriter", "unknown format"));
}
