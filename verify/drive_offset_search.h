#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "verify/accuraterip_record.h"

// Finding a drive's read offset: the shifts of a track's audio at which its
// AccurateRip v1 checksum is one the database holds for that track.
//
// audio is the drive's own audio of the track (read at offset 0) with
// maxOffset samples more on either side, silence beyond the disc's ends.
// At offset o the track's audio is the drive's samples from the track's
// start + o on, AccurateRip's sign. Each shift costs a few operations, not
// a pass over the track: moving the track by one sample changes its sum of
// position-weighted samples by the plain sum of its samples and the two
// samples at its edges.
//
// audioTrack counts the disc's audio tracks from 0; the first and the last
// leave out AccurateRip's samples at the disc's ends. Offsets come back
// ascending.
std::vector<int> MatchingReadOffsets(const AccurateRipRecord& record, int audioTrack, bool isFirstTrack,
                                     bool isLastTrack, std::span<const std::uint8_t> audio, int maxOffset);
