/*
 * Serves an album image the way a drive serves a disc: the finished layout becomes a table of
 * contents, and sector reads become sample reads on one stream, with recently read sectors kept
 * for repeats. Notices given at construction, the hidden track notice and the stream's problems
 * come together in ReadDiscText, so a call reports what had been recorded by then.
 */
#include "images/image_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "images/cue_parser.h"
#include "images/disc_text.h"
#include "language/translated.h"

namespace {

constexpr std::int64_t kSectorFrames = ImageLayout::kSectorFrames;
constexpr int kLeadInFrames = 150;

// Disc addresses start 150 frames before sector 0 and run at 75 frames a second: sector 0 is
// 0:02:00, and sector 4425 gives 4575 frames, which is 1:01:00.
CdTocEntry EntryAt(int sector, bool isAudio, int pregapSectors = 0) {
  const int frames = sector + kLeadInFrames;
  return CdTocEntry{frames / (60 * 75), static_cast<std::uint8_t>(frames / 75 % 60),
                    static_cast<std::uint8_t>(frames % 75), isAudio, pregapSectors};
}

bool IsSilence(const std::uint8_t* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](std::uint8_t byte) { return byte == 0; });
}

}  // namespace

ImageDevice::ImageDevice(ImageStream stream, ImageLayout layout, ImageText text, std::vector<std::string> notices)
    : m_stream(std::move(stream)),
      m_layout(std::move(layout)),
      m_text(std::move(text)),
      m_notices(std::move(notices)),
      m_kept(static_cast<std::size_t>(kKeptSectors) * kSectorBytes) {
  // No sector is numbered -1, so an empty slot never passes for a kept sector; zeros would match
  // sector 0 before it was read.
  m_keptSector.fill(-1);
}

bool ImageDevice::ReadToc(CdToc& toc) {
  // front() needs at least one track; LayOutImage refuses a sheet without any.
  toc.firstTrackNumber = m_text.sheet.tracks.front().number;
  toc.entries.clear();
  for (std::size_t t = 0; t < m_layout.trackSectors.size(); ++t) {
    toc.entries.push_back(EntryAt(m_layout.trackSectors[t], m_layout.trackIsAudio[t], m_layout.trackPregapSectors[t]));
    toc.entries.back().preEmphasis = m_layout.trackPreEmphasis[t];
    toc.entries.back().furtherIndexSectors = m_layout.trackFurtherIndexSectors[t];
  }
  toc.gapSource = GapSource::CueSheet;
  toc.entries.push_back(EntryAt(m_layout.leadOutSector, false));
  return true;
}

bool ImageDevice::ReadAudioSectors(int firstSector, std::uint8_t* buffer, int count) {
  if (firstSector < 0 || count <= 0 || firstSector + count > m_layout.leadOutSector) return false;
  bool whole = true;
  for (int i = 0; i < count; ++i) {
    // ReadSector stands before the && so that the sectors after a failed one are still read; a
    // single failure makes the result false all the same.
    whole = ReadSector(firstSector + i, buffer + static_cast<std::ptrdiff_t>(i) * kSectorBytes) && whole;
  }
  return whole;
}

bool ImageDevice::ReadSector(int sector, std::uint8_t* out) {
  // Sectors 32 apart share a slot: sector 40 goes to slot 8 and replaces sector 8.
  const auto slot = static_cast<std::size_t>(sector % kKeptSectors);
  std::uint8_t* kept = m_kept.data() + slot * kSectorBytes;
  if (m_keptSector[slot] == sector) {
    std::memcpy(out, kept, kSectorBytes);
    return true;
  }
  const std::size_t problems = m_stream.Problems().size();
  const bool read = m_stream.ReadAt(m_layout.origin + sector * kSectorFrames, out, kSectorFrames);
  // Damage decoded ahead is found before the sector it spoils is asked for.
  for (std::size_t i = problems; i < m_stream.Problems().size(); ++i) {
    std::fprintf(stderr, "velbrin: %s\n", m_stream.Problems()[i].c_str());
  }
  // The slot is untouched at this point, so the sector it held stays valid and the failed one goes
  // back to the stream when asked for again.
  if (!read) return false;
  std::memcpy(kept, out, kSectorBytes);
  m_keptSector[slot] = sector;
  return true;
}

std::unique_ptr<CdDevice> ImageDevice::OpenAnotherReader() {
  return std::make_unique<ImageDevice>(m_stream.AnotherReader(), m_layout, m_text, std::vector<std::string>{});
}

void ImageDevice::CheckForHiddenTrack() {
  std::uint8_t piece[kSectorBytes];
  bool silent = true;
  // Counts from the start of the stream, not from the origin, and the last piece may be short:
  // 1000 hidden samples are read as 588 and then 412. With none, the loop doesn't run and no
  // notice is added.
  for (std::int64_t from = 0; from < m_layout.hiddenFrames && silent; from += kSectorFrames) {
    const std::int64_t frames = std::min(kSectorFrames, m_layout.hiddenFrames - from);
    if (!m_stream.ReadAt(from, piece, frames)) return;  // the stream's problems say why
    silent = IsSilence(piece, static_cast<std::size_t>(frames) * 4);
  }
  if (silent) return;
  // A conversion keeps a second or more as a file of its own.
  const bool kept = m_layout.hiddenFrames >= 44100;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(m_layout.hiddenFrames) / 44100.0);
  m_notices.push_back(Substituted(kept ? Translated("AlbumImage", "音轨1之前有%1秒不是静音的音频（隐藏音轨），转换时会另存为“00 专辑名 (hidden)”")
                                       : Translated("AlbumImage", "音轨1之前有%1秒不是静音的音频（隐藏音轨），不足一秒，不会被转换"),
                                  {seconds}));
}

DiscMetadata ImageDevice::ReadDiscText(const std::string& forcedEncoding) {
  DiscMetadata metadata = DiscMetadataFromCueSheet(m_text.sheet, m_text.encoding);
  if (!m_text.cueBytes.empty() && !forcedEncoding.empty()) {
    const CueParseResult parsed = ParseCueSheet(m_text.cueBytes, {forcedEncoding, m_text.cueFolder});
    // A sheet that doesn't parse in the forced encoding leaves the first parse's text in place.
    if (parsed.Ok()) metadata = DiscMetadataFromCueSheet(parsed.sheet, parsed.encoding);
  }
  // Set after the choice of text, because the assignment above replaces the whole metadata.
  metadata.notices = m_notices;
  const auto& problems = m_stream.Problems();
  metadata.notices.insert(metadata.notices.end(), problems.begin(), problems.end());
  return metadata;
}
