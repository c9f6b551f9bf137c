/*
 * Parses AccurateRip records from the shared corpus and checks that a record is accepted whole or
 * refused whole. One test compares parsed values and sizes with known records; the other damages a
 * real record in one place at a time and expects a named problem and no chunks.
 */
#include "verify/accuraterip_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/test_files.h"

namespace {

const std::string kRecords = std::string(VELBRIN_SHARED_DIR) + "/corpus/accuraterip/";

TEST(AccurateRipRecord, ParsesRealRecordsWhole) {
  // The disc's ids serve twice: they give the name of the corpus file and are what each chunk in
  // it is checked against.
  const AccurateRipDiscId twoTracks{2, 0x0000f21c, 0x00027ef8, 0x05021002};
  const AccurateRipRecord record =
      AccurateRipRecord::Parse(ReadFileBytes(kRecords + twoTracks.RecordName()), twoTracks);
  ASSERT_EQ(record.problem, RecordProblem::None);
  // The sizes are asserted, not just expected, because the loops below index into these vectors.
  ASSERT_EQ(record.chunks.size(), 2u);
  const struct {
    int confidence;
    std::uint32_t crc;
  } expected[2][2] = {{{12, 0x284fc705}, {20, 0x9cc1f32e}}, {{7, 0xdc77f9ab}, {7, 0xdd97d2c3}}};
  for (std::size_t chunk = 0; chunk < 2; ++chunk) {
    EXPECT_EQ(record.chunks[chunk].id1, twoTracks.id1);
    ASSERT_EQ(record.chunks[chunk].tracks.size(), 2u);
    for (std::size_t track = 0; track < 2; ++track) {
      EXPECT_EQ(record.chunks[chunk].tracks[track].confidence, expected[chunk][track].confidence);
      EXPECT_EQ(record.chunks[chunk].tracks[track].crc, expected[chunk][track].crc);
    }
  }

  // The others as far as their names tell: every chunk for the named disc,
  // nothing left over.
  for (const AccurateRipDiscId& disc : {AccurateRipDiscId{11, 0x0010e284, 0x009228a3, 0x9809ff0b},
                                        AccurateRipDiscId{20, 0x002e5023, 0x029d8e49, 0x040eaa14}}) {
    const Bytes bytes = ReadFileBytes(kRecords + disc.RecordName());
    const AccurateRipRecord other = AccurateRipRecord::Parse(bytes, disc);
    ASSERT_EQ(other.problem, RecordProblem::None) << disc.RecordName();
    // A chunk is 13 header bytes (a track count and three 4-byte ids) plus 9 bytes per track. For
    // 11 tracks that is 112 bytes, so the file size must be a multiple of it, with the parsed
    // chunks accounting for all of it.
    EXPECT_EQ(other.chunks.size() * (13 + 9 * disc.audioTracks), bytes.size()) << disc.RecordName();
  }
}

TEST(AccurateRipRecord, RefusesARecordWithAnyBadChunk) {
  const AccurateRipDiscId disc{2, 0x0000f21c, 0x00027ef8, 0x05021002};
  const Bytes real = ReadFileBytes(kRecords + disc.RecordName());  // two chunks of 31 bytes
  const auto cut = [&](std::size_t size) { return Bytes(real.begin(), real.begin() + static_cast<long>(size)); };
  // Numbers are little-endian and the second chunk starts at byte 31. Byte 31 is therefore its
  // track count, byte 32 the low byte of its id1 (0x1c before the change), and byte 12 the high
  // byte of the first chunk's CDDB id (0x05 before).
  const auto changed = [&](std::size_t at, std::uint8_t value) {
    Bytes bytes = real;
    bytes[at] = value;
    return bytes;
  };
  // A count of 255 would also run past the end of the data, yet TrackCount is expected, so the
  // count has to be compared before the length. The single added byte is 2, a valid count, which
  // leaves Truncated as the problem.
  struct Case {
    const char* name;
    Bytes bytes;
    RecordProblem problem;
  } cases[] = {
      {"no bytes", {}, RecordProblem::Empty},
      {"a header cut short", cut(12), RecordProblem::Truncated},
      {"the last track entry cut short", cut(30), RecordProblem::Truncated},
      {"a second chunk of a header only", cut(31 + 13), RecordProblem::Truncated},
      {"a byte after the last chunk", [&] { Bytes b = real; b.push_back(2); return b; }(), RecordProblem::Truncated},
      {"the second chunk for three tracks", changed(31, 3), RecordProblem::TrackCount},
      {"a chunk for no tracks", changed(0, 0), RecordProblem::TrackCount},
      {"a chunk of 255 tracks", changed(0, 255), RecordProblem::TrackCount},
      {"another id1 in the second chunk", changed(32, 0x1d), RecordProblem::OtherDisc},
      {"another CDDB id", changed(12, 0x06), RecordProblem::OtherDisc},
  };
  for (const Case& c : cases) {
    const AccurateRipRecord record = AccurateRipRecord::Parse(c.bytes, disc);
    EXPECT_EQ(record.problem, c.problem) << c.name;
    // Holds even where the first chunk is intact: a bad second chunk discards it too.
    EXPECT_TRUE(record.chunks.empty()) << c.name;
  }
}

}  // namespace
