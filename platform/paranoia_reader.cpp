#include "platform/paranoia_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kSectorBytes = CDIO_CD_FRAMESIZE_RAW;
constexpr long kWordsPerSector = CD_FRAMEWORDS;
// Paranoia's own default; each five failed retries it widens its overlap,
// and once at the limit it gives the stretch up (a SKIP).
constexpr int kMaxRetries = 20;
// When paranoia skips, it fills in up to this many words from where it
// stood: verified or not, none of it can be trusted.
constexpr long kSkippedWords = CDIO_CD_FRAMESIZE_RAW;

// Paranoia's callbacks carry no context: the reader at work on this thread.
thread_local ParanoiaReader* t_reading = nullptr;

void Report(long wordPosition, paranoia_cb_mode_t report) {
  if (t_reading != nullptr) t_reading->OnReport(wordPosition, report);
}

long ReadAudio(cdrom_drive_t*, void* buffer, lsn_t firstSector, long count) {
  return t_reading != nullptr ? t_reading->ReadRaw(buffer, firstSector, count) : -1;
}

int SectorOf(long wordPosition) { return static_cast<int>(wordPosition / kWordsPerSector); }

}  // namespace

std::unique_ptr<ParanoiaReader> ParanoiaReader::Open(CdIo_t* cdio, AudioSectorRead read) {
  char* messages = nullptr;
  cdrom_drive_t* drive = cdio_cddap_identify_cdio(cdio, CDDA_MESSAGE_FORGETIT, &messages);
  if (drive == nullptr) return nullptr;
  // libcdio's audio reads (MMC READ CD, image files) are little-endian;
  // paranoia's guess from the audio itself can be fooled by odd music.
  drive->bigendianp = 0;
  if (cdio_cddap_open(drive) != 0) {
    cdio_cddap_close_no_free_cdio(drive);
    return nullptr;
  }
  drive->read_audio = ReadAudio;
  cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive);
  if (paranoia == nullptr) {
    cdio_cddap_close_no_free_cdio(drive);
    return nullptr;
  }
  cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
  return std::unique_ptr<ParanoiaReader>(new ParanoiaReader(drive, paranoia, std::move(read)));
}

ParanoiaReader::ParanoiaReader(cdrom_drive_t* drive, cdrom_paranoia_t* paranoia, AudioSectorRead read)
    : m_drive(drive), m_paranoia(paranoia), m_read(std::move(read)) {}

ParanoiaReader::~ParanoiaReader() {
  cdio_paranoia_free(m_paranoia);
  cdio_cddap_close_no_free_cdio(m_drive);
}

void ParanoiaReader::Read(int firstSector, std::uint8_t* buffer, int count, SectorReadLog& log) {
  m_log = &log;
  t_reading = this;
  for (int i = 0; i < count; ++i) ReadOne(firstSector + i, buffer + static_cast<std::size_t>(i) * kSectorBytes);
  t_reading = nullptr;
  m_log = nullptr;
}

void ParanoiaReader::ReadOne(int sector, std::uint8_t* buffer) {
  if (sector != m_nextSector) cdio_paranoia_seek(m_paranoia, sector, SEEK_SET);
  m_deliveringSector = sector;
  const std::int16_t* data = cdio_paranoia_read_limited(m_paranoia, Report, kMaxRetries);
  // Nothing at all came (the medium went away): paranoia stays where it
  // was, so the next sector needs a seek.
  m_nextSector = data != nullptr ? sector + 1 : -1;
  if (data == nullptr) m_log->MarkUnreadable(sector);
  if (data == nullptr || m_log->IsUnreadable(sector)) {
    std::memset(buffer, 0, kSectorBytes);
  } else {
    std::memcpy(buffer, data, kSectorBytes);
  }
}

void ParanoiaReader::OnReport(long wordPosition, paranoia_cb_mode_t report) {
  if (m_log == nullptr || wordPosition < 0) return;
  const int sector = SectorOf(wordPosition);
  switch (report) {
    case PARANOIA_CB_FIXUP_EDGE:
    case PARANOIA_CB_FIXUP_ATOM:
      m_log->CountJitter(sector);
      break;
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
    case PARANOIA_CB_SCRATCH:
    case PARANOIA_CB_REPAIR:
      m_log->CountScratch(sector);
      break;
    case PARANOIA_CB_READERR:
      // A sector handed over already came from reads that agreed; a later
      // overlapping read that fails there changes nothing in it.
      if (sector >= m_deliveringSector) m_log->MarkUnreadable(sector);
      break;
    case PARANOIA_CB_SKIP:
      MarkSkipped(sector);
      break;
    default:
      break;
  }
}

void ParanoiaReader::MarkSkipped(int sector) {
  const int filledEnd = SectorOf(sector * kWordsPerSector + kSkippedWords - 1);
  for (int s = sector; s <= filledEnd || m_padded.count(s) != 0; ++s) {
    if (s >= m_deliveringSector) m_log->MarkUnreadable(s);
  }
}

// Paranoia takes a short read as "the rest could not be read" and reports
// READERR where it stops, so the sectors that do read are handed over.
long ParanoiaReader::ReadRaw(void* buffer, lsn_t firstSector, long count) {
  // Paranoia reads a sector to nowhere to move the drive off its cache.
  std::vector<std::uint8_t> scratch;
  if (buffer == nullptr) {
    scratch.resize(static_cast<std::size_t>(count) * kSectorBytes);
    buffer = scratch.data();
  }
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (m_read(firstSector, bytes, static_cast<int>(count))) return count;
  long good = 0;
  while (good < count && m_read(firstSector + static_cast<int>(good), bytes + good * kSectorBytes, 1)) ++good;
  for (long unread = good; unread < count; ++unread) m_padded.insert(firstSector + static_cast<int>(unread));
  return good;
}
