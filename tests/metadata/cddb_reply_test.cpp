/*
 * Checks the reading of CDDB replies: the status code and matches of a query's reply, and the
 * entry inside a read's reply. A reply that does not begin with a three-digit code is refused as a
 * whole, and a list of matches ends at a line holding just a dot.
 */
#include "metadata/cddb_reply.h"

#include <gtest/gtest.h>

namespace {

TEST(CddbQueryReply, ReadsTheCodeAndTheEntriesNamed) {
  struct Case {
    const char* name;
    std::string reply;
    // No value means that Parse must refuse the reply.
    std::optional<int> code;
    std::vector<std::string> discIds;
  } cases[] = {
      {"200 on its status line", "200 rock a10b600c Motorhead / Inferno\r\n", 200, {"a10b600c"}},
      {"211 listed up to a lone dot", "211 inexact\nblues 6b0af009 Zu / Rai\nrock 6b0af00a X / Y\n.\nmisc 1 after", 211,
       {"6b0af009", "6b0af00a"}},
      {"202 names none", "202 No match", 202, {}},
      {"a minus sign is no digit", "-11 Found inexact matches\nblues 6b0af009 Zu / Rai\n.", std::nullopt, {}},
      {"two digits", "21", std::nullopt, {}},
      {"a letter among the digits", "2x1 list\n", std::nullopt, {}},
      {"empty", "", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::optional<CddbQueryReply> reply = CddbQueryReply::Parse(c.reply);
    ASSERT_EQ(reply.has_value(), c.code.has_value()) << c.name;
    // The assertion above has shown that a refusal was expected, so there is nothing more to
    // compare.
    if (!reply) continue;
    EXPECT_EQ(reply->code, *c.code) << c.name;
    ASSERT_EQ(reply->matches.size(), c.discIds.size()) << c.name;
    for (std::size_t i = 0; i < c.discIds.size(); ++i) EXPECT_EQ(reply->matches[i].discId, c.discIds[i]) << c.name;
  }
}

TEST(CddbReadReply, GivesTheEntryOfA210Only) {
  // The status line goes, as does everything from the lone dot on, and CR LF line ends become
  // plain LF.
  EXPECT_EQ(EntryOfCddbReadReply("210 rock a10b600c entry follows\r\nDTITLE=A / B\r\nTTITLE0=C\r\n.\r\nafter\r\n"),
            "DTITLE=A / B\nTTITLE0=C\n");
  EXPECT_EQ(EntryOfCddbReadReply("401 rock a10b600c No such CD entry in database.\r\n"), std::nullopt);
}

}  // namespace
