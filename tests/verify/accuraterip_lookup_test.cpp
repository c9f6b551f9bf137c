/*
 * Checks the AccurateRip lookup and the verdicts drawn from it against a loopback HTTP server.
 * Seeded random audio stands for the disc: its checksums are fed both into the record the server
 * sends and into the rip it is compared with, so matches and misses are known beforehand. Each
 * fetch yields a lookup with an outcome and a failure reason, which the verdict code combines with
 * the rip's checksums. The tests cover a good record, a range of broken replies, a stop request
 * during a silent wait, and a track that has no checksums.
 */
#include "verify/accuraterip_lookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/fixtures/accuraterip_fixture.h"
#include "tests/fixtures/loopback_http_server.h"
#include "verify/track_verdict.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;
using Kind = TrackVerdict::Kind;

// Three audio tracks of a few sectors each, then a data track.
const DiscToc kToc{{{0, true}, {12, true}, {20, true}, {40, false}}, 60};
// Built from kToc, so it has to stay below it: namespace-scope objects in one file are initialised
// in the order they are declared. The optional is dereferenced at once, which needs a table of
// contents that yields an id.
const AccurateRipDiscId kDisc = *AccurateRipDiscId::Of(kToc);
constexpr int kAudioTracks = 3;

// Tracks count from 1 while kToc.tracks counts from 0, so tracks[track] is the following track and
// its start ends this one. Track 1 has 12 - 0 = 12 sectors, or 28224 bytes; track 3 ends where the
// data track starts.
std::vector<std::uint8_t> TrackAudio(int track) {
  // Seeding with the track number makes repeated calls return identical bytes, so the checksums
  // put in the record and those of a later rip agree.
  std::mt19937 random(static_cast<unsigned>(track));
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(kToc.tracks[track].startSector -
                                                         kToc.tracks[track - 1].startSector) * 2352);
  for (std::uint8_t& byte : pcm) byte = static_cast<std::uint8_t>(random());
  return pcm;
}

// The disc's audio as a rip reads it, one sample of track 2 changed when asked.
DiscChecksums RipChecksums(bool changeOneSampleOfTrack2) {
  DiscChecksums sums(kToc);
  for (int track = 1; track <= kAudioTracks; ++track) {
    std::vector<std::uint8_t> pcm = TrackAudio(track);
    // Byte 4000 is the first byte of the track's sample 1000, at four bytes a sample. It lies well
    // inside the 8 sectors (18816 bytes) of track 2, and one flipped bit is enough to change the
    // checksums.
    if (track == 2 && changeOneSampleOfTrack2) pcm[4000] ^= 1;
    sums.OnTrackStart(track);
    sums.OnAudioChunk(pcm.data(), pcm.size());
    sums.OnTrackDataEnd();
  }
  return sums;
}

// A record of one chunk per row, each with an entry per audio track.
std::string RecordBytes(const std::vector<std::vector<DbarEntry>>& chunks) {
  // The ids come from kDisc, the same disc the tests ask for, so the parser does not reject the
  // record as another disc's.
  return DbarRecord(kDisc.id1, kDisc.id2, kDisc.cddbId, chunks);
}

Reply Serving(const std::string& record) {
  return Reply{{HttpReply("200 OK", {"Content-Length: " + std::to_string(record.size())}, record)}};
}

std::string BaseUrl(const LoopbackHttpServer& server) {
  return "http://127.0.0.1:" + std::to_string(server.Port()) + "/db/";
}

TEST(AccurateRipLookup, GivesEachTrackItsVerdictFromTheServedRecord) {
  const DiscChecksums truth = RipChecksums(false);
  // Dereferencing Of() relies on each audio track having been read whole by RipChecksums.
  const auto v1 = [&](int track) { return truth.Of(track)->accurateRipV1; };
  const auto v2 = [&](int track) { return truth.Of(track)->accurateRipV2; };
  // Track 1 matches v1 in two chunks, the best with confidence 12; track 2
  // matches only by v2; track 3 matches nothing.
  const std::string record = RecordBytes({
      {{5, v1(1)}, {3, v2(2) ^ 1}, {9, 0x12345678}},
      {{12, v1(1)}, {4, v2(2)}, {9, v2(3) + 1}},
  });
  // The four verdicts follow the table of contents, so the last one is the default verdict for the
  // data track. Track 2 must skip the confidence 3 entry, whose CRC is one bit off, and take the 4
  // from the second chunk.
  struct Case {
    const char* name;
    bool changeOneSample;
    std::vector<TrackVerdict> verdicts;
  } cases[] = {
      {"as ripped", false, {{Kind::Accurate, 12, 1}, {Kind::Accurate, 4, 2}, {Kind::NotAccurate}, {}}},
      {"one sample of track 2 differs", true,
       {{Kind::Accurate, 12, 1}, {Kind::NotAccurate}, {Kind::NotAccurate}, {}}},
  };
  LoopbackHttpServer server([&](const std::string&) { return Serving(record); });
  // The address goes through the environment so that ConfiguredAccurateRipUrl is exercised too,
  // not just the fetch.
  ASSERT_EQ(setenv("VELBRIN_ACCURATERIP_URL", BaseUrl(server).c_str(), 1), 0);
  for (const Case& c : cases) {
    const AccurateRipLookup lookup = FetchAccurateRipRecord(ConfiguredAccurateRipUrl(), kDisc, 5s);
    ASSERT_EQ(lookup.outcome, AccurateRipLookup::Outcome::Found) << c.name;
    EXPECT_EQ(TrackVerdict::OfDisc(kToc, RipChecksums(c.changeOneSample), lookup), c.verdicts) << c.name;
  }
  // The environment belongs to the whole process, so the address is removed before other tests
  // run.
  unsetenv("VELBRIN_ACCURATERIP_URL");
  const std::string request = server.Requests().at(0);
  EXPECT_TRUE(request.starts_with("GET /db/accuraterip/" + kDisc.RecordPath() + " HTTP/1.1\r\n")) << request;
  EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"), std::string::npos);
}

TEST(AccurateRipLookup, ADiscTheDatabaseDoesNotKnowOrThatCannotBeCheckedNeverFailsTheRun) {
  // One chunk for three tracks takes 13 + 3 * 9 = 40 bytes. Cut to 30 it holds the header, one
  // whole entry and 8 of the 9 bytes of the next; 40 is also the hexadecimal 28 that opens the
  // chunked body.
  const std::string whole = RecordBytes({{{1, 1}, {1, 2}, {1, 3}}});
  const std::string twoTracks = RecordBytes({{{1, 1}, {1, 2}}});
  using Outcome = AccurateRipLookup::Outcome;
  struct Case {
    const char* name;
    Reply reply;
    Outcome outcome;
    // Separates replies that end in the same NotChecked outcome: the transfer did not complete,
    // the bytes were no valid record, or the server reported an error.
    LookupFailure failure;
    Kind verdict;
  } cases[] = {
      {"404", {{HttpReply("404 Not Found", {"Content-Length: 9"}, "not found")}}, Outcome::NotInDatabase,
       LookupFailure::None, Kind::NotInDatabase},
      {"a server that never answers", {{}, true}, Outcome::NotChecked, LookupFailure::NoWholeReply, Kind::NotChecked},
      {"a record cut short by the server closing",
       {{HttpReply("200 OK", {"Content-Length: " + std::to_string(whole.size())}, whole.substr(0, 30))}},
       Outcome::NotChecked, LookupFailure::NoWholeReply, Kind::NotChecked},
      {"a record cut inside a chunk, without a length", {{HttpReply("200 OK", {}, whole.substr(0, 30))}},
       Outcome::NotChecked, LookupFailure::BadRecord, Kind::NotChecked},
      {"a record for two tracks", {Serving(twoTracks)}, Outcome::NotChecked, LookupFailure::BadRecord,
       Kind::NotChecked},
      {"an empty record", {Serving("")}, Outcome::NotChecked, LookupFailure::BadRecord, Kind::NotChecked},
      {"a 500", {{HttpReply("500 Oops", {"Content-Length: 0"}, "")}}, Outcome::NotChecked,
       LookupFailure::ServerError, Kind::NotChecked},
      {"a body in chunks", {{HttpReply("200 OK", {"Transfer-Encoding: chunked"}, "28\r\n" + whole)}},
       Outcome::NotChecked, LookupFailure::NoWholeReply, Kind::NotChecked},
      {"not HTTP", {{"\x03garbage"}}, Outcome::NotChecked, LookupFailure::NoWholeReply, Kind::NotChecked},
  };
  // An engaged optional, since a track without checksums is NotChecked whatever the lookup says
  // and would hide the 404 row's verdict.
  const std::optional<TrackChecksums> sums = TrackChecksums{};
  for (const Case& c : cases) {
    LoopbackHttpServer server([&](const std::string&) { return c.reply; });
    // The short deadline is what ends the row whose server stays silent.
    const AccurateRipLookup lookup = FetchAccurateRipRecord(BaseUrl(server), kDisc, 500ms);
    EXPECT_EQ(lookup.outcome, c.outcome) << c.name;
    EXPECT_EQ(lookup.failure, c.failure) << c.name;
    EXPECT_EQ(TrackVerdict::Of(lookup, 1, sums).kind, c.verdict) << c.name;
    EXPECT_EQ(server.HeldToTheEnd(), 0) << c.name << ": the lookup gave up at its deadline";
  }

  EXPECT_EQ(FetchAccurateRipRecord("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()), kDisc, 1s).failure,
            LookupFailure::NoConnection);
  EXPECT_EQ(FetchAccurateRipRecord("ftp://127.0.0.1/", kDisc, 1s).failure, LookupFailure::BadAddress);
}

// A stopped conversion does not wait out the lookup's deadline.
TEST(AccurateRipLookup, AStopEndsTheWaitForASilentServer) {
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{{}, true}; });
  // The stop comes after 200 ms, far ahead of the 30 s deadline. The failure is the same one a
  // passed deadline gives, so the server's hold count is checked as well.
  const auto stopAt = std::chrono::steady_clock::now() + 200ms;
  const AccurateRipLookup lookup = FetchAccurateRipRecord(
      BaseUrl(server), kDisc, 30s, [stopAt] { return std::chrono::steady_clock::now() >= stopAt; });
  EXPECT_EQ(lookup.failure, LookupFailure::NoWholeReply);
  EXPECT_EQ(server.HeldToTheEnd(), 0) << "the lookup gave up before the server's hold ended";
}

// The lookup is the same in both checks; just the presence of checksums decides between NotChecked
// and NotInDatabase.
TEST(TrackVerdict, ATrackWithoutChecksumsIsNotChecked) {
  AccurateRipLookup notInDatabase;
  notInDatabase.outcome = AccurateRipLookup::Outcome::NotInDatabase;
  EXPECT_EQ(TrackVerdict::Of(notInDatabase, 1, std::nullopt).kind, Kind::NotChecked);
  EXPECT_EQ(TrackVerdict::Of(notInDatabase, 1, TrackChecksums{}).kind, Kind::NotInDatabase);
}

}  // namespace
