/*
 * Checks how CoverArtClient gets a release's front cover, with a loopback server in the archive's
 * place. FetchFront first judges from the release whether to ask at all, then follows the
 * archive's redirect to the picture and answers Found, None or Failed. The server's count of
 * requests shows what was really asked, and with a cache in the context a second fetch adds none.
 */
#include "metadata/cover_art_client.h"

#include <gtest/gtest.h>

#include "tests/fixtures/scratch_folder.h"
#include "tests/metadata/service_replies.h"

namespace {

using Reply = LoopbackHttpServer::Reply;
using Outcome = CoverArtAnswer::Outcome;

// Starts with the JPEG start marker FF D8 and finishes with the end marker FF D9, with filler
// between: 4 + 600 + 2 = 606 bytes.
const std::string kPicture = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(600, 'j') + "\xFF\xD9";
constexpr const char* kReleaseId = "2592c7ed-1412-4895-b4a6-d9270ddc23fd";

// FetchFront decides by the source and the front cover flag whether the archive is worth asking,
// so the cases vary just these two.
Release WithCover(bool front, Release::Source source = Release::Source::MusicBrainz) {
  Release release;
  release.source = source;
  release.releaseId = kReleaseId;
  release.hasFrontCover = front;
  return release;
}

// The archive sends a release's front to where the picture lies.
Reply Archive(const std::string& request) {
  const std::string target = TargetOf(request);
  // Compared in full, so a client that asks for another release or another size gets the 404
  // below.
  if (target == "/release/" + std::string(kReleaseId) + "/front-500") {
    // The location is a path without a host, which the client has to resolve against the server it
    // asked.
    return Reply{{HttpReply("307 Temporary Redirect",
                            {"Location: /download/mbid-" + std::string(kReleaseId) + "/361019674-500.jpg", "Content-Length: 0"},
                            "")}};
  }
  if (target.starts_with("/download/")) return ServedAs("200 OK", "image/jpeg", kPicture);
  return ServedAs("404 Not Found", "text/plain", "not found");
}

TEST(CoverArtClient, FetchesTheFrontThroughTheRedirect) {
  LoopbackHttpServer server(Archive);
  const CoverArtAnswer answer = CoverArtClient(BaseUrlOf(server), Unpaced()).FetchFront(WithCover(true), TestContext());
  ASSERT_EQ(answer.outcome, Outcome::Found) << answer.reason;
  EXPECT_EQ(answer.bytes, kPicture);
  EXPECT_EQ(answer.contentType, "image/jpeg");
  // The front's address, then the picture it redirects to.
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(CoverArtClient, SaysWhenThereIsNoFrontOrItCannotBeHad) {
  LoopbackHttpServer missing([](const std::string&) { return ServedAs("404 Not Found", "text/plain", "none"); });
  LoopbackHttpServer broken([](const std::string&) { return ServedAs("502 Bad Gateway", "text/plain", "down"); });
  struct Case {
    const char* name;
    // A reference, so that several cases can share one server.
    const LoopbackHttpServer& server;
    Release release;
    Outcome outcome;
    std::size_t requests;
  } cases[] = {
      {"the archive has none: 404", missing, WithCover(true), Outcome::None, 1},
      {"a back cover only: not asked", missing, WithCover(false), Outcome::None, 0},
      {"a GnuDB entry: not asked", missing, WithCover(true, Release::Source::GnuDb), Outcome::None, 0},
      {"a server error", broken, WithCover(true), Outcome::Failed, 1},
  };
  for (const Case& c : cases) {
    // Requests add up over the cases that share a server, so just the difference belongs to this
    // one.
    const std::size_t before = c.server.Requests().size();
    const CoverArtAnswer answer = CoverArtClient(BaseUrlOf(c.server), Unpaced()).FetchFront(c.release, TestContext());
    EXPECT_EQ(answer.outcome, c.outcome) << c.name;
    // Both servers send a body with their error, "none" or "down", and neither may be handed on as
    // a picture.
    EXPECT_TRUE(answer.bytes.empty()) << c.name;
    EXPECT_EQ(c.server.Requests().size() - before, c.requests) << c.name;
    if (c.outcome == Outcome::Failed) {
      EXPECT_EQ(answer.reason, "Cover Art Archive 答复出错（HTTP 502）");
    }
  }
}

TEST(CoverArtClient, KeepsTheFrontInTheCache) {
  ScratchFolder cache;
  LoopbackHttpServer server(Archive);
  LookupContext context = TestContext();
  // The cache belongs to the context, not to the client, so both fetches below are given the same
  // context.
  context.cache = LookupCache(cache.Path().string());
  const CoverArtClient client(BaseUrlOf(server), Unpaced());
  EXPECT_EQ(client.FetchFront(WithCover(true), context).bytes, kPicture);
  EXPECT_EQ(client.FetchFront(WithCover(true), context).bytes, kPicture);
  EXPECT_EQ(server.Requests().size(), 2u) << "one front, asked once, through one redirect";
}

}  // namespace
