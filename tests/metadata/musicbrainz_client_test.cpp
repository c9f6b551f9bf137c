/*
 * Checks MusicBrainzClient against a loopback server: the address it builds from a disc, its
 * verdict on each kind of reply, the wait after a 503, the pace across threads, and the cache.
 * LookUp gets the disc and a context that carries the timeout, the cache and the wish to refresh.
 * The tests use a pacer without a delay, except for the one on pace, which takes the pacer that
 * belongs to the service.
 */
#include "metadata/musicbrainz_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "net/lookup_service.h"
#include "tests/fixtures/scratch_folder.h"
#include "tests/metadata/service_replies.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;
using Outcome = SourceAnswer::Outcome;
using Clock = std::chrono::steady_clock;

// Aerial, medium 2: the disc of the service's exact-match reply.
const DiscToc kAerial{{{0, true}, {6464, true}, {32137, true}, {53891, true}, {61086, true}, {87979, true},
                       {92579, true}, {115126, true}, {153727, true}},
                      189193};
const std::string kExactReply = "musicbrainz/server-tests/discid-IeldkVfIh1wep_M8CMuDvA0nQ7Q-.json";

TEST(MusicBrainzClient, AsksByDiscIdWithItsTableOfContents) {
  LoopbackHttpServer server([](const std::string&) { return ServedJson("200 OK", RecordedReply(kExactReply)); });
  RequestPacer pacer(0ms);
  const SourceAnswer answer = MusicBrainzClient(BaseUrlOf(server), pacer).LookUp(kAerial, TestContext());
  ASSERT_EQ(answer.outcome, Outcome::Found) << answer.reason;
  ASSERT_EQ(answer.releases.size(), 1u);
  // The release has more than one medium, and the number tells which of them is the disc asked
  // for.
  EXPECT_EQ(answer.releases[0].discNumber, 2);
  ASSERT_EQ(server.Requests().size(), 1u);
  // The "toc" gives the first track, the last track, the lead-out and then each track's start,
  // with the 150 sectors of the lead-in added: 189193 becomes 189343, 0 becomes 150 and 6464
  // becomes 6614.
  EXPECT_EQ(TargetOf(server.Requests()[0]),
            "/ws/2/discid/IeldkVfIh1wep_M8CMuDvA0nQ7Q-?fmt=json&inc=recordings+artist-credits+labels+release-groups+"
            "isrcs&cdstubs=no&toc=1+9+189343+150+6614+32287+54041+61236+88129+92729+115276+153877");
  EXPECT_NE(server.Requests()[0].find("User-Agent: Velbrin/1.0.0 ( https://velbrin.example/ )"), std::string::npos);
}

TEST(MusicBrainzClient, JudgesEachReply) {
  struct Case {
    const char* name;
    Reply reply;
    Outcome outcome;
    std::string reason;
  } cases[] = {
      {"404: an unknown disc", ServedJson("404 Not Found", RecordedReply("musicbrainz/server-tests/error-not-found.json")),
       Outcome::NotFound, "MusicBrainz 中没有这张光盘"},
      {"400: a request it refused", ServedJson("400 Bad Request", R"({"error":"Invalid discid."})"), Outcome::Failed,
       "MusicBrainz 拒绝了查询（HTTP 400）"},
      {"500", ServedJson("500 Internal Server Error", "{}"), Outcome::Failed, "MusicBrainz 答复出错（HTTP 500）"},
      {"200 without releases", ServedJson("200 OK", "[]"), Outcome::Failed, "MusicBrainz 答复无法解析"},
      {"a server that never answers", Reply{{}, true}, Outcome::Failed, "MusicBrainz 未及时答复"},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&c](const std::string&) { return c.reply; });
    RequestPacer pacer(0ms);
    const auto start = Clock::now();
    // The short timeout is for the server that never answers. The three seconds allowed below
    // leave room for a slow machine.
    const SourceAnswer answer = MusicBrainzClient(BaseUrlOf(server), pacer).LookUp(kAerial, TestContext(300ms));
    EXPECT_EQ(answer.outcome, c.outcome) << c.name;
    EXPECT_EQ(answer.reason, c.reason) << c.name;
    EXPECT_LT(Clock::now() - start, 3s) << c.name;
    EXPECT_EQ(server.HeldToTheEnd(), 0) << c.name;
  }
}

TEST(MusicBrainzClient, WaitsAfterA503AndAsksAgainAFewTimesAtMost) {
  struct Case {
    const char* name;
    // How many of the first requests get a 503. Nine is more than the client ever sends, so in
    // that case it never sees a release.
    int unavailableReplies;
    Outcome outcome;
    std::size_t requests;
  } cases[] = {
      {"503, then the reply", 1, Outcome::Found, 2},
      {"503 every time", 9, Outcome::Failed, 3},
  };
  for (const Case& c : cases) {
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    LoopbackHttpServer server([&](const std::string&) {
      // The handler runs while the test's own thread is waiting in LookUp, so the list is guarded.
      const std::lock_guard lock(mutex);
      arrivals.push_back(Clock::now());
      // The list already holds the present request. With one 503 to give, the first request gets
      // it (1 <= 1) and the second gets the release (2 <= 1 fails).
      if (static_cast<int>(arrivals.size()) <= c.unavailableReplies) {
        return Reply{{HttpReply("503 Service Unavailable", {"Retry-After: 1", "Content-Length: 0"}, "")}};
      }
      return ServedJson("200 OK", RecordedReply(kExactReply));
    });
    RequestPacer pacer(0ms);
    const SourceAnswer answer = MusicBrainzClient(BaseUrlOf(server), pacer).LookUp(kAerial, TestContext());
    EXPECT_EQ(answer.outcome, c.outcome) << c.name << ": " << answer.reason;
    // Ends the test on a wrong count, as the line below needs at least two arrivals. Three for the
    // endless 503 means the first request and two more tries.
    ASSERT_EQ(arrivals.size(), c.requests) << c.name;
    EXPECT_GE(arrivals[1] - arrivals[0], 1s) << c.name << ": Retry-After was kept";
  }
}

TEST(MusicBrainzClient, AsksAtMostOnceASecondAcrossThreads) {
  std::mutex mutex;
  std::vector<Clock::time_point> arrivals;
  LoopbackHttpServer server([&](const std::string&) {
    {
      // Held just for the list, so that loading the recorded reply does not keep other requests
      // waiting.
      const std::lock_guard lock(mutex);
      arrivals.push_back(Clock::now());
    }
    return ServedJson("404 Not Found", RecordedReply("musicbrainz/server-tests/error-not-found.json"));
  });
  // The three threads share this client and its pacer, so it is the pacer that has to keep their
  // requests apart.
  const MusicBrainzClient client(BaseUrlOf(server), PacerOf(LookupService::MusicBrainz));
  std::vector<std::thread> lookups;
  for (int i = 0; i < 3; ++i) lookups.emplace_back([&] { client.LookUp(kAerial, TestContext()); });
  for (std::thread& lookup : lookups) lookup.join();
  ASSERT_EQ(arrivals.size(), 3u);
  std::sort(arrivals.begin(), arrivals.end());
  // Arrivals are measured, not departures, so a request that was slow to arrive shortens the gap
  // after it. The 10 ms below a full second allow for that.
  EXPECT_GE(arrivals[1] - arrivals[0], 990ms);
  EXPECT_GE(arrivals[2] - arrivals[1], 990ms);
}

TEST(MusicBrainzClient, AnswersASecondTimeFromTheCache) {
  ScratchFolder cache;
  LoopbackHttpServer server([](const std::string&) { return ServedJson("200 OK", RecordedReply(kExactReply)); });
  RequestPacer pacer(0ms);
  const MusicBrainzClient client(BaseUrlOf(server), pacer);
  LookupContext context = TestContext();
  context.cache = LookupCache((cache.Path() / "velbrin").string());
  const SourceAnswer first = client.LookUp(kAerial, context);
  const SourceAnswer second = client.LookUp(kAerial, context);
  EXPECT_FALSE(first.fromCache);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.outcome, Outcome::Found);
  EXPECT_EQ(second.releases.at(0).releaseId, first.releases.at(0).releaseId);
  // The second answer came without a request.
  EXPECT_EQ(server.Requests().size(), 1u);
  // Makes the client pass over the kept answer and ask again, which brings the second request.
  context.refresh = true;
  EXPECT_FALSE(client.LookUp(kAerial, context).fromCache);
  EXPECT_EQ(server.Requests().size(), 2u);
}

}  // namespace
