/*
 * Packs a checksum of the tracks' start times, the playing time in seconds and the track count
 * into one 32-bit id.
 */
#include "verify/cddb_disc_id.h"

namespace {

constexpr int kLeadInSectors = 150;
constexpr int kSectorsPerSecond = 75;

int DigitSum(int number) {
  int sum = 0;
  for (; number > 0; number /= 10) sum += number % 10;
  return sum;
}

// Positions on the disc, where the lead-in counts.
int SecondsOnDisc(int sector) { return (sector + kLeadInSectors) / kSectorsPerSecond; }

}  // namespace

std::uint32_t CddbDiscId(const DiscToc& toc) {
  int digitSums = 0;
  for (const DiscToc::Track& track : toc.tracks) digitSums += DigitSum(SecondsOnDisc(track.startSector));
  // Both ends are cut to whole seconds before the subtraction, and front() needs at least one
  // track. Tracks at 0 and 7500 with the lead-out at 15000 lie at seconds 2, 102 and 202: digit
  // sums 2 + 3, 200 seconds and 2 tracks make 0500c802.
  const int playingSeconds = SecondsOnDisc(toc.leadOutSector) - SecondsOnDisc(toc.tracks.front().startSector);
  return (static_cast<std::uint32_t>(digitSums % 0xFF) << 24) | (static_cast<std::uint32_t>(playingSeconds) << 8) |
         static_cast<std::uint32_t>(toc.tracks.size());
}
