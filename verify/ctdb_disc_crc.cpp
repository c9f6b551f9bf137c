/*
 * Computes the CRC of a disc's audio window at any small offset from CRCs taken while the tracks
 * are read. The constructor places marks around both window ends; between OnTrackStart and
 * OnTrackDataEnd, Feed runs the track's CRC and keeps its value at each marked sample. Lanes do
 * the same on copies and hand their whole tracks back through JoinLane. Once Complete holds,
 * WindowCrc joins track CRCs and marks without needing the audio.
 */
#include "verify/ctdb_disc_crc.h"

#include <libdeflate.h>

#include <algorithm>

#include "verify/crc32_combine.h"

namespace {

constexpr std::int64_t kBytesPerSample = 4;
constexpr std::size_t kMarkCount = 2 * CtdbDiscCrc::kOffsetRange + 1;

std::uint64_t Bytes(std::int64_t samples) { return static_cast<std::uint64_t>(samples * kBytesPerSample); }

}  // namespace

CtdbDiscCrc::CtdbDiscCrc(std::vector<std::int64_t> trackSamples) {
  bool anyAudio = false;
  for (std::size_t i = 0; i < trackSamples.size(); ++i) {
    m_tracks.push_back(Track{trackSamples[i], {}, 0, 0, false});
    if (trackSamples[i] <= 0) continue;
    if (!anyAudio) m_firstAudio = i;
    anyAudio = true;
    m_lastAudio = i;
    m_discSamples += trackSamples[i];
  }
  // The remainder goes into the tail, so the window is a multiple of 5880 samples: a disc of
  // 100000 leaves 40 over, has a tail of 5920 and a window of 88200.
  m_tailSamples = kStrideSamples + m_discSamples % kStrideSamples;
  if (!HasWindow()) return;
  m_tracks[m_firstAudio].marks.push_back({kStrideSamples - kOffsetRange, std::vector<std::uint32_t>(kMarkCount)});
  const std::int64_t lastStart = m_discSamples - m_tracks[m_lastAudio].samples;
  // Marks count from their track's start, hence less lastStart. With a single audio track both
  // stretches sit in it, the start's in front and the end's at the back, where WindowCrc looks for
  // them.
  m_tracks[m_lastAudio].marks.push_back(
      {m_discSamples - m_tailSamples - kOffsetRange - lastStart, std::vector<std::uint32_t>(kMarkCount)});
}

// Both ends of every moved window lie in the first and in the last audio
// track, so that a track's own CRCs and the marks in it describe them.
bool CtdbDiscCrc::HasWindow() const {
  if (m_discSamples == 0) return false;
  // Strictly greater, as Feed keeps a mark only when more bytes follow: a first track of exactly
  // 8820 samples would never fill its last one.
  return m_tracks[m_firstAudio].samples > kStrideSamples + kOffsetRange &&
         m_tracks[m_lastAudio].samples > m_tailSamples + kOffsetRange &&
         m_discSamples > kStrideSamples + m_tailSamples + 2 * kOffsetRange;
}

void CtdbDiscCrc::OnTrackStart(int track) {
  m_current = nullptr;
  const auto index = static_cast<std::size_t>(track - 1);
  if (track < 1 || index >= m_tracks.size() || m_tracks[index].samples <= 0) return;
  m_current = &m_tracks[index];
  // A track read again starts over. Its old marks may stay, since a whole read overwrites each of
  // them.
  m_current->crc = 0;
  m_current->bytes = 0;
  m_current->whole = false;
}

void CtdbDiscCrc::OnAudioChunk(const std::uint8_t* data, std::size_t size) {
  if (m_current != nullptr) Feed(*m_current, data, size);
}

// Fed up to each marked sample, whose CRC so far is then kept.
void CtdbDiscCrc::Feed(Track& track, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // A step ends with the chunk, at the start of a stretch ahead or, inside one, at the next
    // whole sample. A chunk may end within a sample: from byte 11762 the step goes to 11764, and
    // only there is a mark kept.
    std::uint64_t next = track.bytes + size;
    for (Marks& marks : track.marks) {
      const std::uint64_t first = Bytes(marks.firstSample);
      const std::uint64_t last = first + Bytes(static_cast<std::int64_t>(marks.crcs.size()) - 1);
      if (track.bytes >= first && track.bytes <= last && track.bytes % kBytesPerSample == 0) {
        marks.crcs[(track.bytes - first) / kBytesPerSample] = track.crc;
      }
      if (track.bytes < first) next = std::min(next, first);
      if (track.bytes >= first && track.bytes < last) next = std::min(next, (track.bytes / kBytesPerSample + 1) * kBytesPerSample);
    }
    const auto step = static_cast<std::size_t>(next - track.bytes);
    track.crc = libdeflate_crc32(track.crc, data, step);
    track.bytes += step;
    data += step;
    size -= step;
  }
}

void CtdbDiscCrc::OnTrackDataEnd() {
  // Too many bytes fail this as well as too few.
  if (m_current != nullptr) m_current->whole = m_current->bytes == Bytes(m_current->samples);
  m_current = nullptr;
}

void CtdbDiscCrc::OnTrackAbandoned() {
  if (m_current != nullptr) m_current->whole = false;
  m_current = nullptr;
}

// A lane knows the disc as this one does, with no track heard yet.
std::unique_ptr<TrackAudioObserver> CtdbDiscCrc::NewLane() const {
  auto lane = std::make_unique<CtdbDiscCrc>(*this);
  // The copied pointer still aims at a track of this object, which the lane would otherwise feed.
  lane->m_current = nullptr;
  for (Track& track : lane->m_tracks) {
    track.crc = 0;
    track.bytes = 0;
    track.whole = false;
  }
  return lane;
}

// Each track is read in one lane only: the lane's whole tracks are the disc's.
void CtdbDiscCrc::JoinLane(TrackAudioObserver& lane) {
  auto& other = static_cast<CtdbDiscCrc&>(lane);
  for (std::size_t i = 0; i < m_tracks.size(); ++i) {
    if (other.m_tracks[i].whole) m_tracks[i] = std::move(other.m_tracks[i]);
  }
}

// The CRC of the disc's audio before the given track.
std::uint32_t CtdbDiscCrc::CrcBefore(std::size_t track) const {
  std::uint32_t crc = 0;
  // With no audio track before the given one the result stays 0, the CRC of no bytes.
  for (std::size_t i = m_firstAudio; i < track; ++i) {
    if (m_tracks[i].samples > 0) crc = Crc32Combine(crc, m_tracks[i].crc, m_tracks[i].bytes);
  }
  return crc;
}

bool CtdbDiscCrc::Complete() const {
  return HasWindow() &&
         std::ranges::all_of(m_tracks, [](const Track& track) { return track.samples <= 0 || track.whole; });
}

std::uint32_t CtdbDiscCrc::WindowCrc(std::int64_t offset, std::uint32_t beforeLast) const {
  const std::int64_t lastStart = m_discSamples - m_tracks[m_lastAudio].samples;
  const std::int64_t start = kStrideSamples + offset;
  const std::int64_t end = m_discSamples - m_tailSamples + offset;
  const auto mark = static_cast<std::size_t>(offset + kOffsetRange);
  const std::uint32_t upToStart = m_tracks[m_firstAudio].marks.front().crcs[mark];
  const std::uint32_t upToEnd =
      Crc32Combine(beforeLast, m_tracks[m_lastAudio].marks.back().crcs[mark], Bytes(end - lastStart));
  // For 100000 samples and offset 100 the window runs from 5980 to 94180; taking the CRC up to
  // 5980 out of the one up to 94180 leaves the window's own.
  return Crc32OfRest(upToEnd, upToStart, Bytes(end - start));
}

std::optional<std::uint32_t> CtdbDiscCrc::At(std::int64_t offset) const {
  if (!Complete() || offset < -kOffsetRange || offset > kOffsetRange) return std::nullopt;
  return WindowCrc(offset, CrcBefore(m_lastAudio));
}

std::optional<std::int64_t> CtdbDiscCrc::OffsetOf(std::uint32_t crc) const {
  if (!Complete()) return std::nullopt;
  // The same for every offset, so it is made once for the thousands of windows tried.
  const std::uint32_t beforeLast = CrcBefore(m_lastAudio);
  for (std::int64_t distance = 0; distance <= kOffsetRange; ++distance) {
    // Positive goes before negative at the same distance, so 3 wins over -3.
    for (const std::int64_t offset : {distance, -distance}) {
      if (WindowCrc(offset, beforeLast) == crc) return offset;
    }
  }
  return std::nullopt;
}
