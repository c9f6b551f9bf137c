// Feeds arbitrary bytes, as GnuDB's replies, to the query and read reply
// parsers, the legacy-text recovery and the xmcd entry parser.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "metadata/cddb_reply.h"
#include "metadata/legacy_text.h"
#include "metadata/xmcd_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (const std::optional<CddbQueryReply> query = CddbQueryReply::Parse(reply)) {
    if (query->code < 0 || query->code > 999) std::abort();
  }
  const std::string entry = EntryOfCddbReadReply(reply).value_or(std::string(reply));
  const Release release = ParseXmcdEntry(RecoveredLegacyText(entry, "").utf8, "misc", "00000000");
  for (std::size_t i = 0; i < release.tracks.size(); ++i) {
    if (release.tracks[i].number != static_cast<int>(i) + 1) std::abort();
  }
  return 0;
}
