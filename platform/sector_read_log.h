#pragma once

#include <map>
#include <set>
#include <vector>

// What reading a disc found out, sector by sector (sectors as the drive
// numbers them, from the first track's start): which stayed unreadable and
// became silence, which had to be read again, and the corrections of
// jitter and damage that libcdio-paranoia reported. One log serves a whole
// run, on the thread that reads: a secure reader learns of a sector's
// trouble while it reads ahead, before the sector is handed over.
class SectorReadLog {
 public:
  struct Summary {
    std::vector<int> unreadable;  // ascending
    std::vector<int> reRead;      // ascending
    int jitterReports = 0;
    int scratchReports = 0;
  };

  void MarkUnreadable(int sector) { m_unreadable.insert(sector); }
  bool IsUnreadable(int sector) const { return m_unreadable.count(sector) != 0; }
  void MarkReRead(int sector) { m_reRead.insert(sector); }
  void CountJitter(int sector) { ++m_jitter[sector]; }
  void CountScratch(int sector) { ++m_scratch[sector]; }

  // Over the sectors [firstSector, endSector).
  Summary Over(int firstSector, int endSector) const;

 private:
  std::set<int> m_unreadable;
  std::set<int> m_reRead;
  std::map<int, int> m_jitter;
  std::map<int, int> m_scratch;
};
