#include "platform/cdio_device_layer.h"

#include "language/translated.h"
#include "platform/paranoia_reader.h"
#include "platform/subchannel_q.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// libcdio chatters about every image it probes; only its errors matter to us.
void LogErrorsOnly(cdio_log_level_t level, const char* message) {
  if (level >= CDIO_LOG_ERROR) std::fprintf(stderr, "libcdio: %s\n", message);
}

bool IsImageDriver(driver_id_t driver) {
  return driver == DRIVER_BINCUE || driver == DRIVER_CDRDAO || driver == DRIVER_NRG;
}

// Sectors [first, end) that the device holds.
using SectorRange = std::pair<lsn_t, lsn_t>;

bool Covers(const std::vector<SectorRange>& held, lsn_t first, lsn_t end) {
  for (lsn_t at = first; at < end;) {
    const auto range = std::find_if(held.begin(), held.end(),
                                     [at](const SectorRange& r) { return r.first <= at && at < r.second; });
    if (range == held.end()) return false;
    at = range->second;
  }
  return true;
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

// The inquiry data's fields are padded with spaces.
// A code libcdio read from the subchannel, freed; empty when it is not
// `length` letters and digits or is all zeros (a disc that has none).
std::string SubchannelCode(char* code, std::size_t length) {
  std::string text = code != nullptr ? code : "";
  cdio_free(code);
  const bool wellFormed = text.size() == length && std::all_of(text.begin(), text.end(), [](unsigned char c) {
                            return std::isalnum(c) != 0;
                          });
  return wellFormed && text.find_first_not_of('0') != std::string::npos ? text : std::string();
}

std::string Trimmed(const char* field) {
  std::string text(field);
  const auto end = text.find_last_not_of(' ');
  const auto begin = text.find_first_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

class CdioDevice : public CdDevice {
 public:
  CdioDevice(CdIo_t* cdio, const CdioDeviceLayer::AudioReadSubstitute& substitute) : m_cdio(cdio) {
    AudioSectorRead libcdioRead = [this](int first, std::uint8_t* buffer, int count) {
      return ReadHeldSectors(first, buffer, count);
    };
    if (!substitute) {
      m_read = std::move(libcdioRead);
      return;
    }
    m_read = [substitute, libcdioRead](int first, std::uint8_t* buffer, int count) {
      return substitute(libcdioRead, first, buffer, count);
    };
  }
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
    m_held.clear();
    const lsn_t laterSession = LaterSessionStart();
    lsn_t previous = 0;
    for (int n = first; n < first + count; ++n) {
      const auto track = static_cast<track_t>(n);
      const lsn_t lsn = cdio_get_track_lsn(m_cdio, track);
      if (lsn == CDIO_INVALID_LSN) return false;
      CdTocEntry entry = TocEntryAt(lsn, cdio_get_track_format(m_cdio, track) == TRACK_FORMAT_AUDIO);
      const lsn_t pregap = cdio_get_track_pregap_lsn(m_cdio, track);
      if (pregap != CDIO_INVALID_LSN && pregap >= previous && pregap < lsn) entry.pregapSectors = lsn - pregap;
      if (laterSession > 0 && lsn >= laterSession) entry.session = 2;
      entry.preEmphasis = cdio_get_track_preemphasis(m_cdio, track) == CDIO_TRACK_FLAG_TRUE;
      toc.entries.push_back(entry);
      m_held.emplace_back(lsn, lsn + static_cast<lsn_t>(cdio_get_track_sec_count(m_cdio, track)));
      previous = lsn;
    }
    const lsn_t leadOut = cdio_get_track_lsn(m_cdio, CDIO_CDROM_LEADOUT_TRACK);
    if (leadOut == CDIO_INVALID_LSN) return false;
    toc.entries.push_back(TocEntryAt(leadOut, false));
    for (SectorRange& range : m_held) range.second = std::min(range.second, leadOut);
    HoldStretchBeforeFirstTrack(toc);
    return true;
  }

  bool ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) override {
    return m_read(firstSector, buffer, count);
  }

  std::optional<DriveIdentity> Identify() override {
    if (IsImageDriver(cdio_get_driver_id(m_cdio))) return std::nullopt;
    cdio_hwinfo_t inquiry{};
    if (!cdio_get_hwinfo(m_cdio, &inquiry)) return DriveIdentity{};
    return DriveIdentity{Trimmed(inquiry.psz_vendor), Trimmed(inquiry.psz_model)};
  }

  // READ CD with the raw P-W subchannel beside the audio, which more drives
  // give than the formatted Q; an image or a drive that refuses has none.
  std::optional<SubchannelPosition> ReadSubchannelPosition(int sector) override {
    if (IsImageDriver(cdio_get_driver_id(m_cdio)) || sector < 0) return std::nullopt;
    constexpr std::uint16_t kBlockBytes = CDIO_CD_FRAMESIZE_RAW + kRawSubchannelBytes;
    std::uint8_t block[kBlockBytes];
    constexpr std::uint8_t kRawPW = 1;
    if (mmc_read_cd(m_cdio, block, sector, CDIO_MMC_READ_TYPE_ANY, false, false, 0, true, false, 0, kRawPW,
                    kBlockBytes, 1) != DRIVER_OP_SUCCESS) {
      return std::nullopt;
    }
    return PositionInRawSubchannel(block + CDIO_CD_FRAMESIZE_RAW);
  }

  std::unique_ptr<SectorReader> OpenSecureReader() override { return ParanoiaReader::Open(m_cdio, m_read); }
  // libcdio reads its images' sectors straight from their files.
  bool ReadsAnyOrderAsFast() override { return IsImageDriver(cdio_get_driver_id(m_cdio)); }

  // What the drive reads from the subchannel beside the audio: the media
  // catalogue number and each track's ISRC. CD-Text, when there is any, is
  // decoded above this layer.
  DiscMetadata ReadDiscText(const std::string&) override {
    constexpr std::size_t kMcnDigits = 13;
    constexpr std::size_t kIsrcLetters = 12;
    DiscMetadata codes;
    const track_t first = cdio_get_first_track_num(m_cdio);
    const track_t count = cdio_get_num_tracks(m_cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return codes;
    codes.catalog = SubchannelCode(cdio_get_mcn(m_cdio), kMcnDigits);
    for (int n = first; n < first + count; ++n) {
      TrackMetadata track;
      track.isrc = SubchannelCode(cdio_get_track_isrc(m_cdio, static_cast<track_t>(n)), kIsrcLetters);
      codes.tracks.push_back(std::move(track));
    }
    return codes;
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
  bool ReadHeldSectors(int firstSector, std::uint8_t* buffer, int count) {
    // libcdio reports success for reads of sectors an image does not hold
    // (past the lead-out; the gaps of an NRG file) and leaves the buffer
    // untouched: only sectors inside a track's extent as the device gives
    // it (libcdio's sector count of the track) are ever asked for.
    if (firstSector < 0 || count <= 0 || !Covers(m_held, firstSector, firstSector + count)) return false;
    return cdio_read_audio_sectors(m_cdio, buffer, firstSector, static_cast<std::uint32_t>(count)) ==
           DRIVER_OP_SUCCESS;
  }

  // A drive reads from sector 0 on, so audio before the first track (a
  // hidden track, in its INDEX 00) is asked of it too; whether the drive
  // gives it is the drive's to say. An image holds what its tracks hold.
  void HoldStretchBeforeFirstTrack(const CdToc& toc) {
    if (IsImageDriver(cdio_get_driver_id(m_cdio)) || !toc.entries.front().isAudio || m_held.empty()) return;
    if (m_held.front().first > 0) m_held.emplace_back(0, m_held.front().first);
  }

  // Where the last session starts on a multi-session disc, else 0.
  lsn_t LaterSessionStart() {
    lsn_t start = 0;
    return cdio_get_last_session(m_cdio, &start) == DRIVER_OP_SUCCESS ? start : 0;
  }

  CdIo_t* m_cdio;
  AudioSectorRead m_read;
  std::vector<SectorRange> m_held;  // filled with the table of contents
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What keeps a name from opening as a drive or an image, or empty. Opening
// must never block: a FIFO (or socket, or folder) is no image. Drives are
// block devices.
std::string WhyNotOpenable(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0) {
    return Substituted(errno == ENOENT ? Translated("DeviceLayer", "找不到光驱或CD映像文件“%1”") : Translated("DeviceLayer", "无法访问“%1”"), {name});
  }
  if (S_ISDIR(status.st_mode)) return Substituted(Translated("DeviceLayer", "“%1”是文件夹，不是光驱或CD映像文件"), {name});
  if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode)) {
    return Substituted(Translated("DeviceLayer", "“%1”既不是光驱，也不是CD映像文件"), {name});
  }
  return {};
}

// libcdio reads a .cue's audio from the .bin of the same name.
std::string WhyCompanionsNotOpenable(const std::string& name) {
  if (!EndsWith(name, ".cue")) return {};
  const std::string bin = name.substr(0, name.size() - 4) + ".bin";
  struct stat status {};
  if (::stat(bin.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return {};
  return Substituted(Translated("DeviceLayer", "“%1”不是普通文件，无法读取其中的音频"), {bin});
}

// Why a name that passed the checks above did not open: an image libcdio
// refused; a drive that did not open is told of in the words for drives.
std::string WhyNotOpened(const std::string& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) == 0 && S_ISBLK(status.st_mode)) return {};
  return Substituted(Translated("DeviceLayer", "无法作为CD映像打开“%1”"), {name});
}

std::string QuotedTocString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The C-style string that starts at text[at] (a quote): its value, and
// where the text goes on after it; nullopt when it does not end.
std::optional<std::pair<std::string, std::size_t>> TocString(const std::string& text, std::size_t at) {
  std::string value;
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '"') return std::make_pair(value, i + 1);
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    value += text[i];
  }
  return std::nullopt;
}

// The text of a .toc file with the data files it names made absolute
// against its folder; nullopt when one of them is not a regular file.
// Comments run from // to the end of the line.
std::optional<std::string> TocWithAbsoluteFiles(const std::string& text, const std::filesystem::path& folder) {
  std::string out;
  std::string lastWord;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i + 1;
    if (text.compare(i, 2, "//") == 0) {
      end = std::min(text.find('\n', i), text.size());
    } else if (text[i] == '"') {
      const auto string = TocString(text, i);
      if (!string) return std::nullopt;
      end = string->second;
      if (lastWord == "FILE" || lastWord == "AUDIOFILE" || lastWord == "DATAFILE") {
        const std::filesystem::path file = folder / string->first;
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return std::nullopt;
        out += QuotedTocString(file.string());
        i = end;
        continue;
      }
    } else if (IsWordChar(text[i])) {
      while (end < text.size() && IsWordChar(text[end])) ++end;
      lastWord = text.substr(i, end - i);
    }
    out.append(text, i, end - i);
    i = end;
  }
  return out;
}

// libcdio finds a .toc's data files from the current folder, not the
// .toc's own: it gets a copy that names them absolutely.
CdIo_t* OpenTocFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::absolute(name, error).parent_path();
  const std::optional<std::string> rewritten = TocWithAbsoluteFiles(text.str(), folder);
  if (!in || error || !rewritten) return nullptr;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) temp = "/tmp";
  std::string copy = (temp / "velbrin-XXXXXX.toc").string();
  const int fd = ::mkstemps(copy.data(), 4);
  if (fd < 0) return nullptr;
  const bool written = ::write(fd, rewritten->data(), rewritten->size()) == static_cast<ssize_t>(rewritten->size());
  ::close(fd);
  CdIo_t* cdio = written ? cdio_open(copy.c_str(), DRIVER_CDRDAO) : nullptr;
  ::unlink(copy.c_str());
  return cdio;
}

}  // namespace

CdioDeviceLayer::CdioDeviceLayer() { cdio_log_set_handler(LogErrorsOnly); }

CdioDeviceLayer::CdioDeviceLayer(AudioReadSubstitute substitute) : CdioDeviceLayer() {
  m_substitute = std::move(substitute);
}

std::vector<std::string> CdioDeviceLayer::ListDrives() {
  std::vector<std::string> drives;
  char** devices = cdio_get_devices(DRIVER_DEVICE);
  for (char** device = devices; device != nullptr && *device != nullptr; ++device) drives.emplace_back(*device);
  cdio_free_device_list(devices);
  std::sort(drives.begin(), drives.end());
  return drives;
}

std::unique_ptr<CdDevice> CdioDeviceLayer::OpenDevice(const std::string& name) {
  m_lastError = WhyNotOpenable(name);
  if (m_lastError.empty()) m_lastError = WhyCompanionsNotOpenable(name);
  if (!m_lastError.empty()) return nullptr;
  CdIo_t* cdio = EndsWith(name, ".toc") ? OpenTocFile(name) : cdio_open(name.c_str(), DRIVER_UNKNOWN);
  if (cdio == nullptr) {
    m_lastError = WhyNotOpened(name);
    return nullptr;
  }
  return std::make_unique<CdioDevice>(cdio, m_substitute);
}
