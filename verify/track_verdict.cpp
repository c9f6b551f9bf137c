/*
 * Turns a track's checksums and the database lookup into a verdict: OfDisc numbers the audio
 * tracks and Of searches the record's chunks for each.
 */
#include "verify/track_verdict.h"

TrackVerdict TrackVerdict::Of(const AccurateRipLookup& lookup, int audioNumber,
                              const std::optional<TrackChecksums>& sums) {
  if (!sums) return TrackVerdict{};
  if (lookup.outcome == AccurateRipLookup::Outcome::NotInDatabase) return TrackVerdict{Kind::NotInDatabase};
  if (lookup.outcome != AccurateRipLookup::Outcome::Found) return TrackVerdict{};

  TrackVerdict best{Kind::NotAccurate};
  for (const AccurateRipChunk& chunk : lookup.record.chunks) {
    if (audioNumber < 1 || audioNumber > static_cast<int>(chunk.tracks.size())) return TrackVerdict{};
    const AccurateRipTrackEntry& entry = chunk.tracks[static_cast<std::size_t>(audioNumber - 1)];
    // V2 is tested first, so an entry equal to both checksums counts as version 2.
    const int version = entry.crc == sums->accurateRipV2 ? 2 : entry.crc == sums->accurateRipV1 ? 1 : 0;
    // The first match wins even at confidence 0; later ones must exceed it, so matches of 5, 9, 9
    // keep the second.
    if (version != 0 && (best.kind != Kind::Accurate || entry.confidence > best.confidence)) {
      best = TrackVerdict{Kind::Accurate, entry.confidence, version};
    }
  }
  return best;
}

std::vector<TrackVerdict> TrackVerdict::OfDisc(const DiscToc& toc, const DiscChecksums& sums,
                                               const AccurateRipLookup& lookup) {
  std::vector<TrackVerdict> verdicts;
  int audioNumber = 0;
  for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
    if (!toc.tracks[i].isAudio) {
      verdicts.emplace_back();
      continue;
    }
    // Data tracks count for sums but not for the record: after a leading data track, disc track 2
    // is audio number 1.
    verdicts.push_back(Of(lookup, ++audioNumber, sums.Of(static_cast<int>(i) + 1)));
  }
  return verdicts;
}
