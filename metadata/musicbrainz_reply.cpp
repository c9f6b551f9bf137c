/*
 * Turns a disc lookup's JSON into Release records. ParseMusicBrainzDiscReply walks the list of
 * releases, ReleaseOf copies the release's own fields, and ReadLabels and ReadMedium fill in the
 * rest, ReadMedium picking the one medium whose tracks are taken. Values are read through Member
 * and the typed helpers over it, so an absent or mistyped one becomes an empty field and does not
 * spoil the whole release. Pointers and references from the helpers lead into the parsed tree,
 * which lives until the parse function returns; what goes into a Release is copied.
 */
#include "metadata/musicbrainz_reply.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Members that are missing, null or of another type read as empty: the
// service sends null for much it does not know.
const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::string Text(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

int Number(const Json& object, const char* key) {
  const Json* value = Member(object, key);
  return value != nullptr && value->is_number_integer() ? value->get<int>() : 0;
}

const Json& List(const Json& object, const char* key) {
  // Static, so the reference returned for a missing list stays valid after the call and callers
  // can loop over it without a check.
  static const Json kEmpty = Json::array();
  const Json* value = Member(object, key);
  return value != nullptr && value->is_array() ? *value : kEmpty;
}

// Each credited name followed by its join phrase: "A, B & C".
std::string CreditedNames(const Json& credit) {
  std::string names;
  for (const Json& name : credit) names += Text(name, "name") + Text(name, "joinphrase");
  return names;
}

std::vector<std::string> CreditedIds(const Json& credit) {
  std::vector<std::string> ids;
  for (const Json& name : credit) {
    // A credit without an artist adds nothing, but an artist without an id adds an empty string,
    // so positions need not match the credited names.
    if (const Json* artist = Member(name, "artist")) ids.push_back(Text(*artist, "id"));
  }
  return ids;
}

std::vector<std::string> Texts(const Json& list) {
  std::vector<std::string> texts;
  for (const Json& item : list) {
    if (item.is_string()) texts.push_back(item.get<std::string>());
  }
  return texts;
}

bool ListsDisc(const Json& medium, const std::string& discId) {
  for (const Json& disc : List(medium, "discs")) {
    if (Text(disc, "id") == discId) return true;
  }
  return false;
}

// The medium this disc is: the one that lists its id, else the first with
// its number of tracks, else the only one.
const Json* MediumOfDisc(const Json& media, const std::string& discId, int audioTracks) {
  // All media are searched for the id before any track count is compared, so a medium with the
  // right count cannot win over a later one that lists the disc.
  for (const Json& medium : media) {
    if (ListsDisc(medium, discId)) return &medium;
  }
  for (const Json& medium : media) {
    if (Number(medium, "track-count") == audioTracks) return &medium;
  }
  return media.size() == 1 ? &media.front() : nullptr;
}

// The track's own title and credit; the recording's where the track has none.
// A medium's pregap (track 0, audio before track 1) is not a track a rip makes.
ReleaseTrack TrackOf(const Json& track, int number) {
  static const Json kNone = Json::object();
  const Json* found = Member(track, "recording");
  const Json& recording = found != nullptr ? *found : kNone;
  // The title falls back when empty, the credit only when the track's is missing or null: an empty
  // list on the track stays empty. Names and ids both come from the chosen credit, so they belong
  // together.
  const Json& credit = Member(track, "artist-credit") != nullptr ? List(track, "artist-credit")
                                                                  : List(recording, "artist-credit");
  std::string title = Text(track, "title");
  if (title.empty()) title = Text(recording, "title");
  return ReleaseTrack{number,
                      std::move(title),
                      CreditedNames(credit),
                      Texts(List(recording, "isrcs")),
                      Text(track, "id"),
                      Text(recording, "id"),
                      CreditedIds(credit)};
}

void ReadLabels(const Json& release, Release& into) {
  for (const Json& info : List(release, "label-info")) {
    const Json* label = Member(info, "label");
    const std::string name = label != nullptr ? Text(*label, "name") : std::string();
    const std::string catalogNumber = Text(info, "catalog-number");
    // The first non-empty label and the first non-empty number win separately: entries (A, no
    // number) and (B, X-1) give label A with number X-1.
    if (into.label.empty()) into.label = name;
    if (into.catalogNumber.empty()) into.catalogNumber = catalogNumber;
  }
}

void ReadMedium(const Json& release, const std::string& discId, int audioTracks, Release& into) {
  const Json& media = List(release, "media");
  into.discCount = std::max(1, static_cast<int>(media.size()));
  const Json* medium = MediumOfDisc(media, discId, audioTracks);
  // The release is kept without tracks, as disc 1 of discCount.
  if (medium == nullptr) return;
  into.discNumber = std::max(1, Number(*medium, "position"));
  into.mediumTitle = Text(*medium, "title");
  into.format = Text(*medium, "format");
  int number = 0;
  // Numbers follow the place in the list, from 1, not a number given in the JSON.
  for (const Json& track : List(*medium, "tracks")) into.tracks.push_back(TrackOf(track, ++number));
}

Release ReleaseOf(const Json& release, const std::string& discId, int audioTracks) {
  Release into;
  into.source = Release::Source::MusicBrainz;
  into.releaseId = Text(release, "id");
  into.title = Text(release, "title");
  into.date = Text(release, "date");
  into.country = Text(release, "country");
  into.barcode = Text(release, "barcode");
  into.disambiguation = Text(release, "disambiguation");
  into.status = Text(release, "status");
  into.artist = CreditedNames(List(release, "artist-credit"));
  into.artistIds = CreditedIds(List(release, "artist-credit"));
  if (const Json* group = Member(release, "release-group")) into.releaseGroupId = Text(*group, "id");
  if (const Json* cover = Member(release, "cover-art-archive")) {
    const Json* front = Member(*cover, "front");
    into.hasFrontCover = front != nullptr && front->is_boolean() && front->get<bool>();
  }
  ReadLabels(release, into);
  ReadMedium(release, discId, audioTracks, into);
  return into;
}

}  // namespace

std::optional<std::vector<Release>> ParseMusicBrainzDiscReply(std::string_view json, const std::string& discId,
                                                               int audioTracks) {
  // With exceptions off, malformed JSON gives a discarded value, which is no object, so Member
  // returns null and the result is nullopt. An empty list gives an empty vector instead, which the
  // client reports as not found, not as a failure.
  const Json reply = Json::parse(json, nullptr, false);
  const Json* releases = Member(reply, "releases");
  if (releases == nullptr || !releases->is_array()) return std::nullopt;
  std::vector<Release> parsed;
  for (const Json& release : *releases) {
    if (release.is_object()) parsed.push_back(ReleaseOf(release, discId, audioTracks));
  }
  return parsed;
}
