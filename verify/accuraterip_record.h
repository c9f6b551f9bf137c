#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "verify/accuraterip_disc_id.h"

// One submitter group's entry for one track.
struct AccurateRipTrackEntry {
  int confidence = 0;  // how many rips agreed
  std::uint32_t crc = 0;
  std::uint32_t frame450Crc = 0;  // of one sector only, for finding a drive's offset
};

// One chunk of a record: a header naming the disc, then an entry per track.
struct AccurateRipChunk {
  std::uint32_t id1 = 0;
  std::uint32_t id2 = 0;
  std::uint32_t cddbId = 0;
  std::vector<AccurateRipTrackEntry> tracks;
};

enum class RecordProblem {
  None,
  Empty,       // no bytes at all
  Truncated,   // a chunk's header or tracks cut short
  TrackCount,  // a chunk for another number of tracks than the disc's audio tracks
  OtherDisc,   // a chunk whose ids are not the disc's
};

// A disc's record as the AccurateRip database serves it: chunks of
// [u8 track count][u32le id1][u32le id2][u32le CDDB id], each followed per
// track by [u8 confidence][u32le CRC][u32le CRC of frame 450].
struct AccurateRipRecord {
  std::vector<AccurateRipChunk> chunks;
  // Whatever is wrong with one chunk makes the whole record untrustworthy:
  // then chunks is empty.
  RecordProblem problem = RecordProblem::None;

  static AccurateRipRecord Parse(std::span<const std::uint8_t> bytes, const AccurateRipDiscId& disc);
};
