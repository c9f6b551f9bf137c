/*
 * Checks DiscLookup as a whole: it asks MusicBrainz first, turns to GnuDB when that yields no
 * release, and tells the outcome of both in one status text. A single loopback server plays both
 * services and tells them apart by the request's path, so its count of requests shows who was
 * asked. The other tests check that a stop request ends a lookup that is waiting for a reply, and
 * that the addresses and the cache folder are taken from the environment.
 */
#include "metadata/disc_lookup.h"
#include "metadata/musicbrainz_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tests/fixtures/scratch_folder.h"
#include "tests/metadata/service_replies.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;
using Outcome = SourceAnswer::Outcome;
using Clock = std::chrono::steady_clock;

// Zu's disc, which GnuDB knows and our MusicBrainz stand-in may not.
const DiscToc kZu{{{0, true}, {14850, true}, {23407, true}, {47697, true}, {59444, true}, {86856, true},
                   {107892, true}, {124016, true}, {148236, true}},
                  2802 * 75 - 150};

// One stand-in for both services: MusicBrainz answers as told, GnuDB has Zu.
Reply Services(const std::string& request, const Reply& musicBrainz) {
  const std::string target = TargetOf(request);
  if (target.starts_with("/ws/2/")) return musicBrainz;
  // What is left belongs to GnuDB. Its query names the entry, and a request of any other kind gets
  // that entry's text.
  if (target.find("cmd=cddb+query") != std::string::npos) {
    return ServedAs("200 OK", "text/plain", RecordedReply("cddb/avcpp-query-6b0af009.txt"));
  }
  return ServedAs("200 OK", "text/plain", RecordedReply("cddb/avcpp-read-blues-6b0af009.txt"));
}

LookupSettings SettingsFor(const LoopbackHttpServer& server, const std::string& email) {
  LookupSettings settings;
  settings.musicBrainzUrl = BaseUrlOf(server);
  // This path keeps GnuDB's requests clear of "/ws/2/", by which Services knows those for
  // MusicBrainz.
  settings.gnudbUrl = BaseUrlOf(server) + "/~cddb/cddb.cgi";
  settings.coverArtUrl = BaseUrlOf(server);
  settings.gnudbEmail = email;
  // Short, because one case waits for a server that never answers and must run into this limit
  // before GnuDB gets its turn.
  settings.timeout = 300ms;
  return settings;
}

TEST(DiscLookup, FallsBackToGnuDbWhenMusicBrainzHasNothing) {
  const Reply zuRelease = ServedJson("200 OK", RecordedReply("musicbrainz/recorded/avcpp-discid-toc-lookup-zu.json"));
  const Reply notFound = ServedJson("404 Not Found", RecordedReply("musicbrainz/server-tests/error-not-found.json"));
  struct Case {
    const char* name;
    Reply musicBrainz;
    std::string email;
    // In the case without an e-mail address there is no release to compare this with; there it
    // just feeds the count of requests below.
    Release::Source source;
    std::size_t releases;
    std::string status;
  } cases[] = {
      {"MusicBrainz knows it: GnuDB is not asked", zuRelease, "ripper@example.org", Release::Source::MusicBrainz, 1,
       "MusicBrainz：找到 1 个版本"},
      {"MusicBrainz does not: GnuDB does", notFound, "ripper@example.org", Release::Source::GnuDb, 1,
       "MusicBrainz 中没有这张光盘；GnuDB：找到 1 个条目"},
      {"MusicBrainz never answers: GnuDB does", Reply{{}, true}, "ripper@example.org", Release::Source::GnuDb, 1,
       "MusicBrainz 未及时答复；GnuDB：找到 1 个条目"},
      {"no e-mail address: GnuDB is not asked", notFound, "", Release::Source::GnuDb, 0,
       "MusicBrainz 中没有这张光盘；未设置 GnuDB 所需的电子邮件地址，未查询 GnuDB"},
  };
  for (const Case& c : cases) {
    LoopbackHttpServer server([&c](const std::string& request) { return Services(request, c.musicBrainz); });
    const DiscLookupResult result = DiscLookup(SettingsFor(server, c.email)).Run(kZu);
    ASSERT_EQ(result.releases.size(), c.releases) << c.name;
    if (c.releases > 0) {
      EXPECT_EQ(result.releases[0].source, c.source) << c.name;
    }
    EXPECT_EQ(result.StatusText(), c.status) << c.name;
    const bool gnudbAsked = c.source == Release::Source::GnuDb && !c.email.empty();
    // MusicBrainz takes one request. GnuDB adds two, the query and the read of the one entry it
    // names, so 1 + 2 = 3. With an empty address GnuDB is left out and the count stays at 1.
    EXPECT_EQ(server.Requests().size(), gnudbAsked ? 3u : 1u) << c.name;
  }
}

TEST(DiscLookup, StopsAtOnceWhenAsked) {
  LoopbackHttpServer server([](const std::string&) { return Reply{{}, true}; });
  LookupSettings settings = SettingsFor(server, "ripper@example.org");
  // Far above the two seconds allowed below, so that running out of time cannot pass for a prompt
  // stop.
  settings.timeout = 60s;
  std::stop_source stop;
  std::thread stopper([&stop] {
    // Gives the first request time to reach the server, as exactly one is expected there at the
    // end.
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  const auto start = Clock::now();
  const DiscLookupResult result = DiscLookup(settings).Run(kZu, stop.get_token());
  // The thread holds `stop` by reference, so it has to finish before that goes out of scope.
  stopper.join();
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_TRUE(result.releases.empty());
  EXPECT_EQ(result.gnudb.outcome, Outcome::NotAsked) << "nothing more is asked once stopped";
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(DiscLookup, TakesItsAddressesFromTheEnvironment) {
  // ctest points every service at a closed loopback port.
  for (const std::string& url : {LookupSettings::Configured().musicBrainzUrl, LookupSettings::Configured().gnudbUrl,
                                 LookupSettings::Configured().coverArtUrl}) {
    EXPECT_EQ(url, "http://127.0.0.1:9");
  }
  ScratchFolder cache;
  // The last argument of 1 replaces the value ctest has set. A failure here ends the test, as the
  // checks below would then compare against the old address.
  ASSERT_EQ(setenv("VELBRIN_MUSICBRAINZ_URL", "http://127.0.0.1:1/mb", 1), 0);
  ASSERT_EQ(setenv("VELBRIN_GNUDB_URL", "http://127.0.0.1:1/cddb.cgi", 1), 0);
  ASSERT_EQ(setenv("VELBRIN_COVERART_URL", "http://127.0.0.1:1/caa", 1), 0);
  ASSERT_EQ(setenv("VELBRIN_CACHE_DIR", cache.Path().c_str(), 1), 0);
  // Read anew after the changes; settings made earlier would still hold the former addresses.
  const LookupSettings settings = LookupSettings::Configured();
  EXPECT_EQ(settings.musicBrainzUrl, "http://127.0.0.1:1/mb");
  EXPECT_EQ(settings.gnudbUrl, "http://127.0.0.1:1/cddb.cgi");
  EXPECT_EQ(settings.coverArtUrl, "http://127.0.0.1:1/caa");
  EXPECT_EQ(settings.cacheFolder, cache.Path().string());
  EXPECT_TRUE(settings.gnudbEmail.empty());
  unsetenv("VELBRIN_MUSICBRAINZ_URL");
  // With the variable gone the public address comes back. Just the settings are read here, so
  // nothing is sent to it.
  EXPECT_EQ(LookupSettings::Configured().musicBrainzUrl, kMusicBrainzDefaultUrl);
}

}  // namespace
