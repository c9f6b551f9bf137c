#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A loudness correction as ReplayGain states it: the gain in dB that brings
// the audio to the reference level, and the highest sample (1.0 = full scale).
struct ReplayGain {
  double gainDb = 0;
  double peak = 0;

  bool operator==(const ReplayGain&) const = default;
};

// A picture to embed, as its file holds it.
struct CoverImage {
  std::string mimeType;  // image/jpeg or image/png
  std::vector<std::uint8_t> bytes;
};

// The MusicBrainz identifiers of a track and its release. A release track
// is the track on this release; a recording is the performance it holds.
struct MusicBrainzIds {
  std::string releaseId;
  std::string releaseGroupId;
  std::string releaseTrackId;
  std::string recordingId;
  std::vector<std::string> artistIds;       // of the track's credited artists
  std::vector<std::string> albumArtistIds;  // of the release's

  bool operator==(const MusicBrainzIds&) const = default;
};

// What the modern tag of one output file says (ID3v2.3, Vorbis comments or
// APEv2 by format), in UTF-8. Empty texts, zero numbers (but a track
// number 0) and absent values are left out of the tag.
struct ModernTagFields {
  std::string title;
  std::string artist;
  std::string album;
  std::string albumArtist;  // the disc's performer, where it differs from the artist
  std::string date;
  std::string genre;
  std::optional<int> trackNumber;  // 0: the audio before track 1, written without a total
  int trackTotal = 0;
  int discNumber = 0;
  int discTotal = 0;
  // From a looked-up release, the codes also from the disc itself.
  std::string label;
  std::string catalogNumber;
  std::string barcode;
  std::string isrc;
  MusicBrainzIds musicBrainz;
  std::string lyrics;  // the .lrc text
  std::optional<ReplayGain> trackGain;
  std::optional<ReplayGain> albumGain;
  std::shared_ptr<const CoverImage> cover;  // shared by every track of an album
};
