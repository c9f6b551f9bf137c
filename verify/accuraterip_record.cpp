/*
 * Cuts the bytes of an AccurateRip record into chunks and checks each against the disc that was
 * asked for. Parse runs ReadChunk until the reader stands exactly at the end, so fewer than 13
 * leftover bytes count as a chunk cut short. One bad chunk discards those read before it.
 */
#include "verify/accuraterip_record.h"

#include "platform/little_endian.h"

namespace {

constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kTrackEntryBytes = 9;

AccurateRipRecord Refused(RecordProblem problem) { return AccurateRipRecord{{}, problem}; }

// A running position over the bytes: every read is checked against the end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  bool AtEnd() const { return m_offset == m_bytes.size(); }
  // Byte and Le32 read without a check of their own, so Holds must be asked first. That keeps the
  // offset within the bytes, and the subtraction cannot wrap.
  bool Holds(std::size_t count) const { return m_bytes.size() - m_offset >= count; }
  std::uint8_t Byte() { return m_bytes[m_offset++]; }
  std::uint32_t Le32() {
    const std::uint32_t value = GetLe32(m_bytes.data() + m_offset);
    m_offset += 4;
    return value;
  }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_offset = 0;
};

RecordProblem ReadChunk(ByteReader& reader, const AccurateRipDiscId& disc, AccurateRipChunk& chunk) {
  if (!reader.Holds(kHeaderBytes)) return RecordProblem::Truncated;
  const int trackCount = reader.Byte();
  chunk.id1 = reader.Le32();
  chunk.id2 = reader.Le32();
  chunk.cddbId = reader.Le32();
  // The count and the ids are judged before the entries, so another disc's chunk is reported as
  // such even when its tracks are cut short.
  if (trackCount != disc.audioTracks) return RecordProblem::TrackCount;
  if (chunk.id1 != disc.id1 || chunk.id2 != disc.id2 || chunk.cddbId != disc.cddbId) return RecordProblem::OtherDisc;
  // For 10 tracks 90 bytes must follow the 13 of the header.
  if (!reader.Holds(kTrackEntryBytes * static_cast<std::size_t>(trackCount))) return RecordProblem::Truncated;
  chunk.tracks.resize(static_cast<std::size_t>(trackCount));
  for (AccurateRipTrackEntry& entry : chunk.tracks) {
    entry.confidence = reader.Byte();
    entry.crc = reader.Le32();
    entry.frame450Crc = reader.Le32();
  }
  return RecordProblem::None;
}

}  // namespace

AccurateRipRecord AccurateRipRecord::Parse(std::span<const std::uint8_t> bytes, const AccurateRipDiscId& disc) {
  if (bytes.empty()) return Refused(RecordProblem::Empty);
  AccurateRipRecord record;
  ByteReader reader(bytes);
  while (!reader.AtEnd()) {
    AccurateRipChunk chunk;
    const RecordProblem problem = ReadChunk(reader, disc, chunk);
    if (problem != RecordProblem::None) return Refused(problem);
    record.chunks.push_back(std::move(chunk));
  }
  return record;
}
