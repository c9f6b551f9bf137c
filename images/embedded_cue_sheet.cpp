/*
 * Looks for a cue sheet inside an audio file, choosing the reader by the file's extension. For
 * FLAC the text comment is tried first and the block only when there is no text; the other formats
 * are read through their APE tag. Text is handed back unparsed, while a block is turned into
 * tracks and index points here. The kind tells the caller which of the two was filled, and stays
 * None when nothing was found.
 */
#include "images/embedded_cue_sheet.h"

#include <FLAC/metadata.h>

#include <algorithm>
#include <cstring>

#include "language/translated.h"
#include "tags/ape_tag.h"
#include "tags/text_conversion.h"

namespace {

constexpr std::uint64_t kSectorFrames = 588;
constexpr unsigned kCdLeadOutTrack = 170;

// Changes A to Z only, whatever the locale, and leaves other bytes alone.
std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

std::string FlacCueSheetComment(const std::filesystem::path& audio) {
  FLAC__StreamMetadata* tags = nullptr;
  if (!FLAC__metadata_get_tags(audio.c_str(), &tags)) return {};
  std::string text;
  const FLAC__StreamMetadata_VorbisComment& comments = tags->data.vorbis_comment;
  for (FLAC__uint32 i = 0; i < comments.num_comments && text.empty(); ++i) {
    const auto* entry = reinterpret_cast<const char*>(comments.comments[i].entry);
    const std::string_view field(entry, comments.comments[i].length);
    constexpr std::string_view kName = "cuesheet=";
    // The field must be longer than the name, so an empty "cuesheet=" does not count and a later
    // comment or the block can still supply the sheet.
    if (field.size() > kName.size() && AsciiLower(std::string(field.substr(0, kName.size()))) == kName) {
      text = field.substr(kName.size());
    }
  }
  FLAC__metadata_object_delete(tags);
  return text;
}

// The block gives sample offsets; a CD's are whole frames.
EmbeddedCueSheet FromFlacBlock(const FLAC__StreamMetadata_CueSheet& block) {
  EmbeddedCueSheet embedded;
  embedded.kind = EmbeddedCueSheet::Kind::Block;
  CueSheet& sheet = embedded.sheet;
  // One nameless file stands for the audio file itself; the index points below refer to it as file
  // 0.
  sheet.files.push_back({"", "FLAC"});
  sheet.catalog = block.media_catalog_number;
  for (FLAC__uint32 t = 0; t < block.num_tracks; ++t) {
    const FLAC__StreamMetadata_CueSheet_Track& source = block.tracks[t];
    if (source.number == kCdLeadOutTrack || source.number == 255) continue;
    CueTrack track;
    track.number = source.number;
    track.isAudio = source.type == 0;
    track.isrc = std::string(source.isrc, strnlen(source.isrc, sizeof source.isrc));
    for (FLAC__byte i = 0; i < source.num_indices; ++i) {
      // An index's offset counts from its track's start: a track at 588000 with an index at 1176
      // gives sample 589176, which is frame 1002.
      const std::uint64_t sample = source.offset + source.indices[i].offset;
      // One index off the frame grid refuses the whole block. The kind is already Block and
      // earlier tracks stay in the sheet, so a caller has to look at the error first.
      if (sample % kSectorFrames != 0) {
        embedded.error = Substituted(Translated("AlbumImage", "FLAC文件的CUESHEET不是CD的：音轨%1的位置不在整帧上"), {std::to_string(track.number)});
        return embedded;
      }
      track.indexes.push_back({source.indices[i].number, 0, static_cast<std::int64_t>(sample / kSectorFrames)});
    }
    sheet.tracks.push_back(std::move(track));
  }
  return embedded;
}

EmbeddedCueSheet FlacCueSheet(const std::filesystem::path& audio) {
  EmbeddedCueSheet embedded;
  embedded.text = FlacCueSheetComment(audio);
  if (!embedded.text.empty()) {
    embedded.kind = EmbeddedCueSheet::Kind::Text;
    return embedded;
  }
  FLAC__StreamMetadata* block = nullptr;
  if (!FLAC__metadata_get_cuesheet(audio.c_str(), &block)) return embedded;
  // The result holds its own copies, so the block can be freed right after.
  embedded = FromFlacBlock(block->data.cue_sheet);
  FLAC__metadata_object_delete(block);
  return embedded;
}

EmbeddedCueSheet ApeCueSheet(const std::filesystem::path& audio) {
  EmbeddedCueSheet embedded;
  CApeTag tag(FileSystemNameToWide(audio.string()), true);
  const int item = tag.FindItem(u"Cuesheet");
  // A negative item means not found and must be ruled out before it is used as an index; an empty
  // item counts as no sheet.
  if (item >= 0 && !tag.Item(item).value.empty()) {
    embedded.kind = EmbeddedCueSheet::Kind::Text;
    embedded.text = tag.Item(item).value;
  }
  return embedded;
}

}  // namespace

EmbeddedCueSheet ReadEmbeddedCueSheet(const std::filesystem::path& audio) {
  const std::string extension = AsciiLower(audio.extension().string());
  if (extension == ".flac") return FlacCueSheet(audio);
  // WavPack and TTA files carry APEv2 tags too.
  if (extension == ".ape" || extension == ".wv" || extension == ".tta") return ApeCueSheet(audio);
  return {};
}
