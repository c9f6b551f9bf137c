#pragma once

#include <cdio/paranoia/paranoia.h>

#include <memory>
#include <set>

#include "platform/audio_sector_read.h"
#include "platform/sector_reader.h"

// Secure reading through libcdio-paranoia: every sector is read several
// times, overlapped and compared until the reads agree, with paranoia's full
// checks but without its never-skip mode, so a bad stretch costs a bounded
// number of retries. Paranoia hands over data even where it gave up, so each
// SKIP and each READERR report marks its stretch unreadable: it becomes
// silence. A READERR's stretch is the sector where a read stopped; a SKIP's
// runs from its position over what paranoia fills in (at least two sectors,
// and every sector after them that a short read left unread). Its jitter and
// scratch corrections are counted by sector.
//
// Paranoia reads through read, not libcdio's own audio read, so that a test
// can put jittered or failing reads under it.
class ParanoiaReader : public SectorReader {
 public:
  // Null when paranoia cannot work with the device. cdio stays the
  // caller's and must outlive the reader.
  static std::unique_ptr<ParanoiaReader> Open(CdIo_t* cdio, AudioSectorRead read);
  ~ParanoiaReader() override;
  ParanoiaReader(const ParanoiaReader&) = delete;
  ParanoiaReader& operator=(const ParanoiaReader&) = delete;

  void Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) override;

  // What paranoia calls back, and how it reads; public for the C callbacks.
  void OnReport(long wordPosition, paranoia_cb_mode_t report);
  long ReadRaw(void* buffer, lsn_t firstSector, long count);

 private:
  ParanoiaReader(cdrom_drive_t* drive, cdrom_paranoia_t* paranoia, AudioSectorRead read);
  void ReadOne(int sector, std::uint8_t* buffer);
  void MarkSkipped(int sector);

  cdrom_drive_t* m_drive;
  cdrom_paranoia_t* m_paranoia;
  AudioSectorRead m_read;
  int m_nextSector = -1;  // where paranoia's cursor stands; -1 before the first seek
  int m_deliveringSector = 0;
  // Sectors a short read left for paranoia to fill with silence, marked
  // unread: where it skips, it may hand them over as they are.
  std::set<int> m_padded;
  SectorReadLog* m_log = nullptr;  // of the read in progress
};
