#include "platform/cdio_device_layer.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc_ll_cmds.h>

#include <algorithm>
#include <cstdio>

namespace {

// libcdio chatters about every image it probes; only its errors matter to us.
void LogErrorsOnly(cdio_log_level_t level, const char* message) {
  if (level >= CDIO_LOG_ERROR) std::fprintf(stderr, "libcdio: %s\n", message);
}

bool IsImageDriver(driver_id_t driver) {
  return driver == DRIVER_BINCUE || driver == DRIVER_CDRDAO || driver == DRIVER_NRG;
}

CdTocEntry EntryAt(lsn_t lsn, bool isAudio) {
  const int frames = lsn + CDIO_PREGAP_SECTORS;
  return CdTocEntry{frames / (60 * 75),
                    static_cast<std::uint8_t>(frames / 75 % 60),
                    static_cast<std::uint8_t>(frames % 75), isAudio};
}

// libcdio hands CD-Text as UTF-8 made from Latin-1: every character below
// U+0100 goes back to its byte. Text of any other character was decoded from
// a declared encoding (Shift-JIS) and stays as it is.
std::string DiscBytes(const char* utf8) {
  if (utf8 == nullptr) return {};
  std::string bytes;
  for (const char* c = utf8; *c != '\0'; ++c) {
    const auto lead = static_cast<unsigned char>(*c);
    if (lead < 0x80) {
      bytes += *c;
    } else if ((lead == 0xC2 || lead == 0xC3) && (static_cast<unsigned char>(c[1]) & 0xC0) == 0x80) {
      bytes += static_cast<char>((lead & 0x03) << 6 | (static_cast<unsigned char>(c[1]) & 0x3F));
      ++c;
    } else {
      return utf8;
    }
  }
  return bytes;
}

RawCdTextFields TextFields(const cdtext_t* text, track_t track) {
  return {DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_TITLE, track)),
          DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_PERFORMER, track)),
          DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_SONGWRITER, track)),
          DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_ISRC, track))};
}

class CdioDevice : public CdDevice {
 public:
  explicit CdioDevice(CdIo_t* cdio) : m_cdio(cdio) {}
  ~CdioDevice() override { cdio_destroy(m_cdio); }
  CdioDevice(const CdioDevice&) = delete;
  CdioDevice& operator=(const CdioDevice&) = delete;

  bool HasMedium() override {
    if (IsImageDriver(cdio_get_driver_id(m_cdio))) return true;
    const driver_return_code_t ready = mmc_test_unit_ready(m_cdio, 0);
    // Drivers without MMC pass; the table of contents then tells.
    return ready == DRIVER_OP_SUCCESS || ready == DRIVER_OP_UNSUPPORTED;
  }

  bool ReadToc(CdToc& toc) override {
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return false;
    toc.firstTrackNumber = first;
    toc.entries.clear();
    for (int n = first; n < first + count; ++n) {
      const auto track = static_cast<track_t>(n);
      const lsn_t lsn = cdio_get_track_lsn(m_cdio, track);
      if (lsn == CDIO_INVALID_LSN) return false;
      toc.entries.push_back(EntryAt(lsn, cdio_get_track_format(m_cdio, track) == TRACK_FORMAT_AUDIO));
    }
    m_leadOut = cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (m_leadOut == CDIO_INVALID_LSN) return false;
    toc.entries.push_back(EntryAt(m_leadOut, false));
    return true;
  }

  bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) override {
    // libcdio reports success for a read that runs past the lead-out and
    // leaves the buffer's tail untouched: never ask it for one.
    if (firstSector < 0 || count <= 0 || firstSector + count > m_leadOut) return false;
    return cdio_read_audio_sectors(m_cdio, buffer, firstSector, static_cast<std::uint32_t>(count)) ==
           DRIVER_OP_SUCCESS;
  }

  RawCdText ReadRawCdText() override {
    RawCdText raw;
    const cdtext_t* text = cdio_get_cdtext(m_cdio);
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (text == nullptr || first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return raw;
    raw.disc = TextFields(text, 0);
    raw.catalog = DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_UPC_EAN, 0));
    raw.genre = DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_GENRE, 0));
    raw.discId = DiscBytes(cdtext_get_const(text, CDTEXT_FIELD_DISCID, 0));
    for (int n = first; n < first + count; ++n) raw.tracks.push_back(TextFields(text, static_cast<track_t>(n)));
    return raw;
  }

 private:
  CdIo_t* m_cdio;
  lsn_t m_leadOut = 0;
};

}  // namespace

CdioDeviceLayer::CdioDeviceLayer() { cdio_log_set_handler(LogErrorsOnly); }

std::vector<std::string> CdioDeviceLayer::ListDrives() {
  std::vector<std::string> drives;
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  for (char** device = devices; device != nullptr && *device != nullptr; ++device) drives.emplace_back(*device);
  cdio_free_device_list(devices);
  std::sort(drives.begin(), drives.end());
  return drives;
}

std::unique_ptr<CdDevice> CdioDeviceLayer::OpenDevice(const std::string& name) {
  CdIo_t* cdio = cdio_open(name.c_str(), DRIVER_UNKNOWN);
  if (cdio == nullptr) return nullptr;
  return std::make_unique<CdioDevice>(cdio);
}
