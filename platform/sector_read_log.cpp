/*
 * Gathers the log's per-sector records into totals and ascending lists for one half-open range,
 * relying on the sorted order of the sets and maps.
 */
#include "platform/sector_read_log.h"

namespace {

std::vector<int> Within(const std::set<int>& sectors, int first, int end) {
  // With sectors 3, 7 and 9, the range 3 to 9 gives 3 and 7. first must not exceed end.
  return std::vector<int>(sectors.lower_bound(first), sectors.lower_bound(end));
}

int CountWithin(const std::map<int, int>& counts, int first, int end) {
  int total = 0;
  for (auto at = counts.lower_bound(first); at != counts.end() && at->first < end; ++at) total += at->second;
  return total;
}

}  // namespace

SectorReadLog::Summary SectorReadLog::Over(int firstSector, int endSector) const {
  return {Within(m_unreadable, firstSector, endSector), Within(m_reRead, firstSector, endSector),
          CountWithin(m_jitter, firstSector, endSector), CountWithin(m_scratch, firstSector, endSector)};
}
