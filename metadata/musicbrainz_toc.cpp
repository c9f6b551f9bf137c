/*
 * Converts a disc's sectors to MusicBrainz's numbering and derives the id and the toc parameter
 * from it. Of picks the tracks and the lead-out; DiscId hashes them through HashedText, and
 * TocParameter writes the same numbers in decimal. Changing the order or width of the hashed
 * numbers would give ids the service does not know.
 */
#include "metadata/musicbrainz_toc.h"

#include <nettle/base64.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

constexpr int kLeadInSectors = 150;
constexpr int kSessionGapSectors = 11400;
constexpr int kOffsetSlots = 99;

// The id hashes "%02X" of first and last track, "%08X" of the lead-out and
// of 99 offset slots, 0 where there is no track.
std::string HashedText(const MusicBrainzToc& toc) {
  std::array<char, 9> hex{};
  std::string text;
  std::snprintf(hex.data(), hex.size(), "%02X%02X", static_cast<unsigned>(toc.firstTrack),
                static_cast<unsigned>(toc.lastTrack));
  text += hex.data();
  std::snprintf(hex.data(), hex.size(), "%08X", static_cast<unsigned>(toc.leadOut));
  text += hex.data();
  for (int slot = 0; slot < kOffsetSlots; ++slot) {
    const std::size_t index = static_cast<std::size_t>(slot);
    // Empty slots are hashed as "00000000", so the text is 4 + 8 + 99 * 8 = 804 characters
    // whatever the number of tracks.
    const int offset = index < toc.offsets.size() ? toc.offsets[index] : 0;
    std::snprintf(hex.data(), hex.size(), "%08X", static_cast<unsigned>(offset));
    text += hex.data();
  }
  return text;
}

}  // namespace

std::optional<MusicBrainzToc> MusicBrainzToc::Of(const DiscToc& toc) {
  if (!toc.IsConsistent()) return std::nullopt;
  const auto lastAudio = std::find_if(toc.tracks.rbegin(), toc.tracks.rend(), [](const DiscToc::Track& track) {
    return track.isAudio;
  });
  if (lastAudio == toc.tracks.rend()) return std::nullopt;
  // base() points one past the last audio track: at the end, or at the data track that follows.
  // With 12 audio tracks and data starting at sector 200000, lastTrack is 12 and leadOut 200000 +
  // 150 - 11400 = 188750. Data tracks before the last audio track are counted in.
  const auto audioEnd = lastAudio.base();
  MusicBrainzToc result;
  result.lastTrack = static_cast<int>(audioEnd - toc.tracks.begin());
  result.leadOut = audioEnd == toc.tracks.end() ? toc.leadOutSector + kLeadInSectors
                                                 : audioEnd->startSector + kLeadInSectors - kSessionGapSectors;
  for (auto track = toc.tracks.begin(); track != audioEnd; ++track) result.offsets.push_back(track->startSector + kLeadInSectors);
  return result;
}

std::string MusicBrainzToc::DiscId() const {
  const std::string text = HashedText(*this);
  sha1_ctx context;
  sha1_init(&context);
  sha1_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::array<std::uint8_t, SHA1_DIGEST_SIZE> digest{};
  sha1_digest(&context, digest.size(), digest.data());
  std::array<char, BASE64_ENCODE_RAW_LENGTH(SHA1_DIGEST_SIZE)> encoded{};
  base64_encode_raw(encoded.data(), digest.size(), digest.data());
  // The encoder adds no terminating null, so the string is built from the array's bounds.
  std::string id(encoded.begin(), encoded.end());
  // The cache key holds this id, and LookupCache takes only ".", "_" and "-" besides letters and
  // digits.
  std::ranges::replace(id, '+', '.');
  std::ranges::replace(id, '/', '_');
  std::ranges::replace(id, '=', '-');
  return id;
}

std::string MusicBrainzToc::TocParameter() const {
  std::string parameter =
      std::to_string(firstTrack) + '+' + std::to_string(lastTrack) + '+' + std::to_string(leadOut);
  for (const int offset : offsets) parameter += '+' + std::to_string(offset);
  return parameter;
}
