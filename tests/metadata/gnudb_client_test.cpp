/*
 * Checks GnuDbClient against a loopback server. LookUp works out a disc's CDDB ID from its table
 * of contents, sends one query, then reads each entry the reply names and makes a release of it.
 * ServingEntries picks its reply by the command in the request's address, so a test states the
 * query's reply and the entries and then compares the releases. The later tests cover the encoding
 * of old entries and the e-mail address, without which the service is not asked.
 */
#include "metadata/gnudb_client.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/code_page.h"
#include "tests/metadata/service_replies.h"

namespace {

using namespace std::chrono_literals;
using Reply = LoopbackHttpServer::Reply;
using Outcome = SourceAnswer::Outcome;

// A disc of the given offsets (with the lead-in) and length in seconds.
DiscToc Disc(const std::vector<int>& offsets, int seconds) {
  DiscToc toc;
  // CDDB counts sectors from the start of the two-second lead-in, 2 * 75 = 150, while DiscToc
  // counts from the first sector after it: 150 becomes 0 and 15000 becomes 14850.
  for (const int offset : offsets) toc.tracks.push_back({offset - 150, true});
  // There are 75 sectors to a second, so 2802 seconds give 2802 * 75 - 150 = 210000.
  toc.leadOutSector = seconds * 75 - 150;
  return toc;
}

const DiscToc kZu = Disc({150, 15000, 23557, 47847, 59594, 87006, 108042, 124166, 148386}, 2802);
const DiscToc kMotorhead =
    Disc({150, 17040, 36099, 49872, 72942, 91951, 110880, 131253, 147946, 167288, 188766, 201121}, 2914);
const DiscToc kJayChou =
    Disc({150, 17308, 38795, 61430, 80299, 98831, 119629, 137609, 155164, 174680, 193904, 212215}, 3123);
const DiscToc kAerzte = Disc({182, 20525, 28040, 45292, 65020}, 1082);

// Wraps an entry the way a CDDB server sends it. The line end put before the dot keeps the dot on
// a line of its own even when the entry does not end with one.
std::string ReadReply(const std::string& category, const std::string& id, const std::string& entry) {
  return "210 " + category + " " + id + " CD database entry follows (until terminating `.')\r\n" + entry + "\r\n.\r\n";
}

// GnuDB hands old entries' bytes out as if they were Latin-1.
std::string AsLatin1(const std::string& bytes) { return ConvertCodePage(bytes, "ISO-8859-1", "UTF-8"); }

// Serves the query reply for "cddb query" and the entry of each "cddb read <category> <id>".
LoopbackHttpServer ServingEntries(std::string queryReply, std::map<std::string, std::string> entries) {
  // The handler runs after this function has returned, so it takes the reply and the entries over
  // instead of referring to the parameters.
  return LoopbackHttpServer([queryReply = std::move(queryReply), entries = std::move(entries)](const std::string& request) {
    const std::string target = TargetOf(request);
    // Stays the query's reply unless the address asks to read one of the entries. A read of an
    // entry that is not in the map gets this reply too.
    std::string body = queryReply;
    for (const auto& [key, entry] : entries) {
      // Keys are written as in the address, with a plus sign for the space, such as
      // "blues+6b0af009". The closing "&" keeps a key from matching a longer ID that begins with
      // it.
      if (target.find("cmd=cddb+read+" + key + "&") != std::string::npos) body = entry;
    }
    return ServedAs("200 OK", "text/plain; charset=UTF-8", body);
  });
}

// An empty encoding leaves it to the client to find out how the entry's text is encoded.
SourceAnswer LookUp(const LoopbackHttpServer& server, const DiscToc& toc, const std::string& encoding = "") {
  return GnuDbClient(BaseUrlOf(server) + "/~cddb/cddb.cgi", "ripper@example.org", encoding, Unpaced()).LookUp(toc, TestContext());
}

TEST(GnuDbClient, QueriesThenReadsEachEntryNamed) {
  LoopbackHttpServer server = ServingEntries(RecordedReply("cddb/avcpp-query-6b0af009.txt"),
                                             {{"blues+6b0af009", RecordedReply("cddb/avcpp-read-blues-6b0af009.txt")}});
  const SourceAnswer answer = LookUp(server, kZu);
  ASSERT_EQ(answer.outcome, Outcome::Found) << answer.reason;
  ASSERT_EQ(server.Requests().size(), 2u);
  // The ID is worked out from the disc. The digits of the tracks' start seconds (2, 200, 314, 637,
  // 794, 1160, 1440, 1655, 1978) add up to 107, which is 6b; from the first track to the end are
  // 2802 - 2 = 2800 seconds, 0af0; nine tracks give 09. After the ID come the number of tracks,
  // their offsets with the lead-in, and the length in seconds. The address in "hello" is split at
  // its "@".
  EXPECT_EQ(TargetOf(server.Requests()[0]),
            "/~cddb/cddb.cgi?cmd=cddb+query+6b0af009+9+150+15000+23557+47847+59594+87006+108042+124166+148386+2802"
            "&hello=ripper+example.org+velbrin+1.0.0&proto=6");
  EXPECT_EQ(TargetOf(server.Requests()[1]),
            "/~cddb/cddb.cgi?cmd=cddb+read+blues+6b0af009&hello=ripper+example.org+velbrin+1.0.0&proto=6");
  ASSERT_EQ(answer.releases.size(), 1u);
  const Release& zu = answer.releases[0];
  EXPECT_EQ(zu.source, Release::Source::GnuDb);
  // Category and ID together, since CDDB can hold the same ID under several categories.
  EXPECT_EQ(zu.releaseId, "blues/6b0af009");
  EXPECT_EQ(zu.artist, "Zu");
  EXPECT_EQ(zu.title, "Rai Sunawachi Koe Wo Hassu");
  EXPECT_EQ(zu.date, "2006");
  // Comes from the entry and not from the category, which is "blues" here.
  EXPECT_EQ(zu.genre, "Jazz");
  ASSERT_EQ(zu.tracks.size(), 9u);
  EXPECT_EQ(zu.tracks[3].title, "Arbol De La Esperanza Mantente Firme");
  EXPECT_EQ(zu.tracks[3].artist, "Zu");
}

TEST(GnuDbClient, JudgesEachQueryReply) {
  const std::string motorhead = ReadReply("rock", "a10b600c", RecordedReply("cddb/rubyripper-a10b600c.txt"));
  const std::string otherPressing = ReadReply("misc", "a10b600d", "DTITLE=Motorhead / Inferno (Deluxe)\nTTITLE0=Terminal Show\n");
  struct Case {
    const char* name;
    std::string query;
    Outcome outcome;
    // In the order in which the query's reply lists the entries.
    std::vector<std::string> titles;
  } cases[] = {
      {"200: one exact match", "200 rock a10b600c Motorhead / Inferno\r\n", Outcome::Found, {"Inferno"}},
      {"210: exact matches listed",
       "210 Found exact matches, list follows (until terminating `.')\r\nrock a10b600c Motorhead / Inferno\r\n"
       "misc a10b600d Motorhead / Inferno (Deluxe)\r\n.\r\n",
       Outcome::Found, {"Inferno", "Inferno (Deluxe)"}},
      {"202: no match", "202 No match for disc ID a10b600c.\r\n", Outcome::NotFound, {}},
      {"403: refused", "403 Database entry is corrupt.\r\n", Outcome::Failed, {}},
      {"not a CDDB reply", "<html>gateway</html>", Outcome::Failed, {}},
  };
  for (const Case& c : cases) {
    // Both entries are on offer in each case, so how many releases come back depends on the
    // query's reply alone: the 200 names one entry and yields one release.
    LoopbackHttpServer server = ServingEntries(c.query, {{"rock+a10b600c", motorhead}, {"misc+a10b600d", otherPressing}});
    const SourceAnswer answer = LookUp(server, kMotorhead);
    EXPECT_EQ(answer.outcome, c.outcome) << c.name << ": " << answer.reason;
    ASSERT_EQ(answer.releases.size(), c.titles.size()) << c.name;
    for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(answer.releases[i].title, c.titles[i]) << c.name;
    // Any outcome but Found owes the user a reason.
    if (c.outcome != Outcome::Found) {
      EXPECT_FALSE(answer.reason.empty()) << c.name;
    }
  }
  LoopbackHttpServer server = ServingEntries("200 rock a10b600c Motorhead / Inferno\r\n", {{"rock+a10b600c", motorhead}});
  const SourceAnswer inferno = LookUp(server, kMotorhead);
  ASSERT_EQ(inferno.releases.size(), 1u);
  EXPECT_EQ(inferno.releases[0].tracks.size(), 12u);
  // The whole title is compared, so a carriage return left at its end would fail the test.
  EXPECT_EQ(inferno.releases[0].tracks[11].title, "Whorehouse Blues") << "CR LF line ends";
  EXPECT_EQ(inferno.releases[0].date, "2004");
}

TEST(GnuDbClient, RecoversLegacyTextReadAsLatin1) {
  // These are the entry's own bytes. AsLatin1 turns each into a character of its own: 周 is D6 DC
  // in GBK, and D6 becomes "Ö", sent as C3 96 in UTF-8. The client has to undo that step before it
  // can decode the GBK.
  const std::string jayChou = RecordedReply("cddb/rubyripper-a70c310c.gb18030.txt");
  const std::string aerzte = AsLatin1(RecordedReply("cddb/rubyripper-38043805.latin1.txt"));
  struct Case {
    const char* name;
    DiscToc toc;
    std::string category;
    std::string id;
    std::string entry;
    // Empty lets the client judge the text. A name overrules that judgement: with ISO-8859-1 the
    // bytes D6 DC stay "ÖÜ" and do not become 周.
    std::string encoding;
    std::string artist;
    std::string title;
    std::string firstTrack;
  } cases[] = {
      {"GBK bytes served as Latin-1", kJayChou, "misc", "a70c310c", AsLatin1(jayChou), "", "周杰伦", "十一月的萧邦",
       "夜曲"},
      {"GBK bytes served raw", kJayChou, "misc", "a70c310c", jayChou, "", "周杰伦", "十一月的萧邦", "夜曲"},
      {"real Latin-1 text stays", kAerzte, "misc", "38043805", aerzte, "", "Die Ärzte", "Ein Schwein namens Männer",
       "Männer sind Schweine (Single Version)"},
      {"the user's encoding wins", kJayChou, "misc", "a70c310c", AsLatin1(jayChou), "ISO-8859-1", "ÖÜ½ÜÂ×",
       "Ê®Ò»ÔÂµÄÏô°î", "Ò¹Çú"},
  };
  for (const Case& c : cases) {
    // The query's reply calls the disc "x / y", so the artist and title checked below can come
    // from nowhere but the entry read after it.
    LoopbackHttpServer server = ServingEntries("200 " + c.category + " " + c.id + " x / y\r\n",
                                               {{c.category + "+" + c.id, ReadReply(c.category, c.id, c.entry)}});
    const SourceAnswer answer = LookUp(server, c.toc, c.encoding);
    ASSERT_EQ(answer.outcome, Outcome::Found) << c.name << ": " << answer.reason;
    const Release& release = answer.releases.at(0);
    EXPECT_EQ(release.artist, c.artist) << c.name;
    EXPECT_EQ(release.title, c.title) << c.name;
    EXPECT_EQ(release.tracks.at(0).title, c.firstTrack) << c.name;
  }
}

TEST(GnuDbClient, IsNotAskedWithoutAnEmailAddress) {
  LoopbackHttpServer server([](const std::string&) { return ServedAs("200 OK", "text/plain", "202 No match\r\n"); });
  // No address at all, one without an "@", and one with nothing before the "@".
  for (const std::string& email : {std::string(), std::string("no-at-sign"), std::string("@example.org")}) {
    const SourceAnswer answer = GnuDbClient(BaseUrlOf(server), email, "", Unpaced()).LookUp(kZu, TestContext());
    EXPECT_EQ(answer.outcome, Outcome::NotAsked) << email;
    EXPECT_NE(answer.reason.find("电子邮件地址"), std::string::npos) << answer.reason;
  }
  // One server stood ready for all three addresses and was never asked.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(GnuDbClient, KeepsAnOddAddressInsideItsParameter) {
  LoopbackHttpServer server([](const std::string&) { return ServedAs("200 OK", "text/plain", "202 No match\r\n"); });
  // The answer does not matter here, just the address that was requested.
  GnuDbClient(BaseUrlOf(server), "a b&cmd=x+y@host/..?", "", Unpaced()).LookUp(kZu, TestContext());
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string target = TargetOf(server.Requests()[0]);
  // User and host are escaped each by itself and then joined with a plain plus sign. Left as they
  // are, the "&" would begin a second "cmd" parameter, and the "+" would split the user into two
  // fields.
  EXPECT_TRUE(target.ends_with("&hello=a%20b%26cmd%3Dx%2By+host%2F..%3F+velbrin+1.0.0&proto=6")) << target;
}

}  // namespace
