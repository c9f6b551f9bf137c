/*
 * Feeds recorded MusicBrainz replies, some edited as JSON first, to ParseMusicBrainzDiscReply and
 * checks the releases that come back. Recorded loads a reply for editing, DiscReplyOf wraps single
 * release lookups in the list a disc reply has, and Parsed unwraps the result. The tests cover how
 * one medium of a release is picked, by disc id or else by its number of tracks, which credits and
 * titles win, and which replies yield no result at all.
 */
#include "metadata/musicbrainz_reply.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/metadata/service_replies.h"

namespace {

using Json = nlohmann::json;

// The TOC test derives this same id from a table of nine tracks, which is why the tests that use
// it pass 9 as the number of audio tracks.
constexpr const char* kAerialDisc = "IeldkVfIh1wep_M8CMuDvA0nQ7Q-";

// A recording that cannot be opened comes back as empty text, on which Json::parse throws, so the
// test ends here and not later on missing fields.
Json Recorded(const std::string& path) { return Json::parse(RecordedReply(path)); }

// A disc-id reply that lists the recorded release lookups as its releases.
std::string DiscReplyOf(const std::vector<Json>& releases) { return Json{{"releases", releases}}.dump(); }

// A reply without a result is noted as a failure but still gives an empty list, so callers must
// check the size before they index.
std::vector<Release> Parsed(const std::string& json, const std::string& discId, int audioTracks) {
  std::optional<std::vector<Release>> releases = ParseMusicBrainzDiscReply(json, discId, audioTracks);
  EXPECT_TRUE(releases.has_value());
  return releases.value_or(std::vector<Release>{});
}

TEST(MusicBrainzReply, FindsTheMediumThatHoldsTheDisc) {
  Json boxSet = Recorded("musicbrainz/server-tests/discid-IeldkVfIh1wep_M8CMuDvA0nQ7Q-.json");
  // This is a reference into boxSet, so the edits below show up in boxSet.dump().
  Json& media = boxSet["releases"][0]["media"];
  media.push_back(media[0]);
  // The copy still carries the position of the medium it was made from, so it needs its own.
  media[2]["position"] = 3;
  // The title differs from the expected "A Sky of Honey", so a wrong pick of medium 3 would show
  // in mediumTitle too.
  media[2]["title"] = "A Third Honey";
  struct Case {
    const char* name;
    std::string reply;
    std::string discId;
    std::vector<std::string> releaseIds;
    int discNumber;
    int discCount;
  } cases[] = {
      {"exact: the medium that lists the disc id",
       RecordedReply("musicbrainz/server-tests/discid-IeldkVfIh1wep_M8CMuDvA0nQ7Q-.json"), kAerialDisc,
       {"f205627f-b70a-409d-adbe-66289b614e80"}, 2, 2},
      {"a box set, medium 2 of 3", boxSet.dump(), kAerialDisc, {"f205627f-b70a-409d-adbe-66289b614e80"}, 2, 3},
      // Neither release lists this id: the medium with the disc's 9 tracks.
      {"fuzzy, two releases", RecordedReply("musicbrainz/server-tests/discid-toc-aa11.sPglQ1x0cybDcDi0OsZw9Q-.json"),
       "aa11.sPglQ1x0cybDcDi0OsZw9Q-",
       {"9b3d9383-3d2a-417f-bfbb-56f7c15f075b", "f205627f-b70a-409d-adbe-66289b614e80"}, 2, 2},
  };
  for (const Case& c : cases) {
    // The count of 9 decides only where the id is listed nowhere, as in the fuzzy case; in the
    // other two the id itself points at medium 2.
    const std::vector<Release> releases = Parsed(c.reply, c.discId, 9);
    // This must stop the test on a mismatch, because the loop indexes releaseIds by the position
    // in releases. It also fixes the order in which releases are returned.
    ASSERT_EQ(releases.size(), c.releaseIds.size()) << c.name;
    for (std::size_t i = 0; i < releases.size(); ++i) {
      EXPECT_EQ(releases[i].releaseId, c.releaseIds[i]) << c.name;
      EXPECT_EQ(releases[i].title, "Aerial") << c.name;
      EXPECT_EQ(releases[i].discNumber, c.discNumber) << c.name;
      EXPECT_EQ(releases[i].discCount, c.discCount) << c.name;
      EXPECT_EQ(releases[i].mediumTitle, "A Sky of Honey") << c.name;
      EXPECT_EQ(releases[i].country, "") << c.name << ": null is empty";
    }
  }
}

TEST(MusicBrainzReply, ReadsEveryFieldOfARelease) {
  // No medium lists the id "not-listed", so the medium is found by its nine tracks.
  const std::vector<Release> releases =
      Parsed(DiscReplyOf({Recorded("musicbrainz/recorded/avcpp-release-4152809d-5074-49b2-94f3-5722c5815adf.json")}),
             "not-listed", 9);
  ASSERT_EQ(releases.size(), 1u);
  const Release& zu = releases[0];
  EXPECT_EQ(zu.source, Release::Source::MusicBrainz);
  EXPECT_EQ(zu.title, "雷乃発声 Rai Sunawachi Koe Wo Hassu / Vernal Equinox");
  EXPECT_EQ(zu.artist, "Zu");
  EXPECT_EQ(zu.artistIds, std::vector<std::string>{"46541c29-e1d4-4015-91e8-6ca7b5e6fb9b"});
  EXPECT_EQ(zu.date, "2006-02-21");
  EXPECT_EQ(zu.country, "JP");
  EXPECT_EQ(zu.status, "Official");
  EXPECT_EQ(zu.label, "Macaroni Records");
  EXPECT_EQ(zu.catalogNumber, "MCRN-005");
  EXPECT_EQ(zu.format, "CD");
  EXPECT_TRUE(zu.hasFrontCover);
  EXPECT_EQ(zu.discNumber, 1);
  EXPECT_EQ(zu.discCount, 1);
  ASSERT_EQ(zu.tracks.size(), 9u);
  // Track numbers count from 1 while the vector counts from 0, so tracks[0] is number 1 and
  // tracks[8] is number 9.
  EXPECT_EQ(zu.tracks[0].number, 1);
  EXPECT_EQ(zu.tracks[0].title, "Detonatore");
  EXPECT_EQ(zu.tracks[0].trackId, "240d83de-4971-4d6d-8d41-b1355f22e88d");
  EXPECT_EQ(zu.tracks[0].recordingId, "f4e764a8-8797-490c-acca-0d3b4e2c8371");
  EXPECT_EQ(zu.tracks[3].title, "Árbol de la esperanza mantente firme");
  EXPECT_EQ(zu.tracks[8].number, 9);
}

TEST(MusicBrainzReply, CreditsEachTrackAsTheReleaseDoes) {
  Json credited = Recorded("musicbrainz/server-tests/release-ceb0edd0-550c-4543-8e83-edc92f8ed70c.json");
  // Two plain strings in braces become a JSON array; nlohmann would build an object only if each
  // element were itself a pair that starts with a string.
  credited["media"][0]["tracks"][0]["recording"]["isrcs"] = {"USRC17607839", "GBAYE0601498"};
  // Copied after the ISRCs were set and before the credit is replaced: only the release's own
  // credit differs between the two, and the track's credit stays as recorded.
  Json various = credited;
  various["artist-credit"] = Json::parse(
      R"([{"name":"Various Artists","joinphrase":"","artist":{"id":"89ad4ac3-39f7-470e-963a-56509c546377","name":"Various Artists"}}])");
  const Json pregap = Recorded("musicbrainz/server-tests/release-ec0d0122-b559-4aa1-a017-7068814aae57.json");
  struct Case {
    const char* name;
    Json release;
    std::string albumArtist;
    std::vector<std::string> titles;
    std::string firstArtist;
  } cases[] = {
      // The recording credits "Leslie Rice" last; the track credits Lavone Grimm.
      {"the track's credit, join phrases kept", credited, "Lori Cooke", {"10 hours of horn"},
       "Lori Cooke, Frances Jones & Lavone Grimm"},
      {"various artists: the album artist and each track's", various, "Various Artists", {"10 hours of horn"},
       "Lori Cooke, Frances Jones & Lavone Grimm"},
      // Track 1 is "Galaxie" though its recording is "Hello Goodbye / Galaxie";
      // the pregap's hidden track is no track of the rip.
      {"the track's title, not the recording's", pregap, "Blind Melon", {"Galaxie", "2 X 4"}, "Blind Melon"},
  };
  for (const Case& c : cases) {
    // The id "none" is on no medium, so the number of expected titles doubles as the audio track
    // count that selects it: 1 for the first two cases, 2 for the pregap release.
    const std::vector<Release> releases = Parsed(DiscReplyOf({c.release}), "none", static_cast<int>(c.titles.size()));
    ASSERT_EQ(releases.size(), 1u) << c.name;
    EXPECT_EQ(releases[0].artist, c.albumArtist) << c.name;
    ASSERT_EQ(releases[0].tracks.size(), c.titles.size()) << c.name;
    for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(releases[0].tracks[i].title, c.titles[i]) << c.name;
    EXPECT_EQ(releases[0].tracks[0].artist, c.firstArtist) << c.name;
  }
  // at(0) throws if the list is empty, which fails the test instead of reading past the end.
  const Release withIsrcs = Parsed(DiscReplyOf({credited}), "none", 1).at(0);
  EXPECT_EQ(withIsrcs.tracks[0].isrcs, (std::vector<std::string>{"USRC17607839", "GBAYE0601498"}));
  // One id for each name in the track's credit: Lori Cooke, Frances Jones and Lavone Grimm.
  EXPECT_EQ(withIsrcs.tracks[0].artistIds.size(), 3u);
  EXPECT_EQ(withIsrcs.releaseGroupId, Recorded("musicbrainz/server-tests/release-ceb0edd0-550c-4543-8e83-edc92f8ed70c.json")
                                          ["release-group"]["id"]
                                              .get<std::string>());
}

TEST(MusicBrainzReply, NothingForAReplyWithoutReleases) {
  // The literals are wrapped in std::string because a braced list in a range loop needs elements
  // of one type.
  for (const std::string& reply : {RecordedReply("musicbrainz/server-tests/error-not-found.json"),
                                   std::string("<metadata/>"), std::string("{\"releases\": 3}"), std::string()}) {
    // The result must be nullopt, not an empty list, and text that is not JSON must not let a
    // parse exception escape.
    EXPECT_EQ(ParseMusicBrainzDiscReply(reply, kAerialDisc, 9), std::nullopt) << reply;
  }
}

}  // namespace
