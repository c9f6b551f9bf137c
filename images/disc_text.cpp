/*
 * Fills a DiscMetadata from one of two sources. A cue sheet's fields are taken over as they are,
 * with the encoding only noted beside them. Raw CD-Text is joined into one text with a line per
 * field, decoded in one call and split again; both passes walk the same list of pairs, whose order
 * alone ties a decoded line to its field.
 */
#include "images/disc_text.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "images/text_decoder.h"

namespace {

TrackMetadata TrackOfSheet(const CueTrack& track) {
  return {track.text.title, track.text.performer, track.text.songwriter, track.isrc, track.discNumber};
}

// Every text field of the metadata with its raw counterpart, in one order.
std::vector<std::pair<std::string*, const std::string*>> FieldPairs(DiscMetadata& metadata, const RawCdText& raw) {
  std::vector<std::pair<std::string*, const std::string*>> pairs = {
      {&metadata.albumTitle, &raw.disc.title}, {&metadata.performer, &raw.disc.performer},
      {&metadata.songwriter, &raw.disc.songwriter}, {&metadata.catalog, &raw.catalog},
      {&metadata.genre, &raw.genre}, {&metadata.discId, &raw.discId}};
  // Must come before any track's address is taken: resizing later could move the tracks and leave
  // the pointers in the pairs dangling.
  metadata.tracks.resize(raw.tracks.size());
  for (std::size_t i = 0; i < raw.tracks.size(); ++i) {
    TrackMetadata& track = metadata.tracks[i];
    const RawCdTextFields& fields = raw.tracks[i];
    pairs.insert(pairs.end(), {{&track.title, &fields.title}, {&track.performer, &fields.performer},
                               {&track.songwriter, &fields.songwriter}, {&track.isrc, &fields.isrc}});
  }
  return pairs;
}

}  // namespace

DiscMetadata DiscMetadataFromCueSheet(const CueSheet& sheet, const std::string& encoding) {
  DiscMetadata metadata{sheet.disc.title, sheet.disc.performer, sheet.disc.songwriter, sheet.date,
                        sheet.genre,      sheet.comment,        sheet.catalog,         sheet.discId,
                        {},               encoding,             {}};
  std::transform(sheet.tracks.begin(), sheet.tracks.end(), std::back_inserter(metadata.tracks), TrackOfSheet);
  return metadata;
}

DiscMetadata DecodeCdText(const RawCdText& raw, const std::string& forcedEncoding) {
  DiscMetadata metadata;
  const auto pairs = FieldPairs(metadata, raw);
  // Fields joined by line ends: no byte of a GBK or Big5 character is one.
  std::string joined;
  bool anyText = false;
  for (const auto& [field, bytes] : pairs) {
    std::string line = *bytes;
    // A line end within a field would split it in two and shift the fields after it by one.
    std::replace(line.begin(), line.end(), '\n', ' ');
    joined += line + '\n';
    anyText = anyText || !line.empty();
  }
  if (!anyText) return {};
  const DecodedText text = DecodeText(joined, {forcedEncoding, {}});
  std::size_t start = 0;
  for (const auto& [field, bytes] : pairs) {
    // An empty field keeps its line: "A\n\nB\n" splits at 1, 2 and 4 into "A", "" and "B". Should
    // the decoded text run out of line ends, find's npos is cut to the text's size and the
    // remaining fields come out empty.
    const std::size_t end = std::min(text.utf8.find('\n', start), text.utf8.size());
    *field = text.utf8.substr(start, end - start);
    start = std::min(end + 1, text.utf8.size());
  }
  metadata.textEncoding = text.encoding;
  return metadata;
}
