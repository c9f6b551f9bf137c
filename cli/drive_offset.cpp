/*
 * Settles the read offset, both for a rip and by searching for it. The search identifies the disc
 * from its table of contents, fetches its AccurateRip record, and compares the audio tracks, each
 * read with a margin on both sides, against that record until enough of them agree. The offset
 * found is printed and, where the drive has a name, stored under it in the settings. Messages go
 * to standard error and the result alone to standard output.
 */
#include "cli/drive_offset.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "cli/rip_command.h"
#include "conversion/conversion_request.h"
#include "core/cd_drive.h"
#include "core/rip_run.h"
#include "core/track_reader.h"
#include "language/translated.h"
#include "settings/settings_store.h"
#include "verify/accuraterip_lookup.h"
#include "verify/drive_offset_search.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLookupTimeout = 20s;
constexpr std::int64_t kSamplesPerSector = 588;

void Say(const std::string& message) { std::fprintf(stderr, "velbrin-rip: %s\n", message.c_str()); }

QString DriveName(const DriveIdentity& identity) { return QString::fromStdString(identity.Name()); }

// The disc's audio tracks by their number, in disc order.
std::vector<int> AudioTracks(const CCdDrive& drive) {
  std::vector<int> tracks;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    if (drive.IsAudioTrack(track)) tracks.push_back(track);
  }
  return tracks;
}

// The drive's audio of a track with kMaxReadOffset samples either side.
std::vector<std::uint8_t> AudioAround(CCdDrive& drive, TrackReader& reader, int track) {
  // The margin lets a track be tested at shifted positions without another read. For a track that
  // begins at sector 0 the first sample is negative.
  const std::int64_t first = drive.GetTrackFirstSector(track) * kSamplesPerSector - kMaxReadOffset;
  // The last sector belongs to the track, hence the 1: sectors 0 to 299 are 300 sectors, or 176400
  // samples, plus both margins.
  const std::int64_t samples =
      (drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1) * kSamplesPerSector + 2 * kMaxReadOffset;
  // Four bytes a sample: two channels of 16 bits.
  std::vector<std::uint8_t> audio(static_cast<std::size_t>(samples) * 4);
  reader.ReadDriveSamples(first, audio.data(), samples);
  return audio;
}

// The offset that most tracks match at, once two tracks (or the only one)
// agree; nothing when no track matches at all.
std::optional<int> SearchOffset(CCdDrive& drive, const AccurateRipRecord& record) {
  const std::vector<int> tracks = AudioTracks(drive);
  // On a disc with a single audio track the limit is 1, as no second track could agree.
  const int enough = std::min<int>(2, static_cast<int>(tracks.size()));
  TrackReader reader(drive, DefaultReadSettings(drive));
  std::map<int, int> matchingTracks;  // by offset
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const std::vector<std::uint8_t> audio = AudioAround(drive, reader, tracks[i]);
    // The index counts audio tracks from 0 and is not the track number, which differs further
    // where a data track comes first.
    for (const int offset :
         MatchingReadOffsets(record, static_cast<int>(i), i == 0, i + 1 == tracks.size(), audio, kMaxReadOffset)) {
      if (++matchingTracks[offset] >= enough) return offset;
    }
  }
  std::optional<int> best;
  // Reached when no offset had enough tracks. The map runs from the lowest offset up and only a
  // greater count replaces the best, so a tie keeps the lowest.
  for (const auto& [offset, count] : matchingTracks) {
    if (!best || count > matchingTracks[*best]) best = offset;
  }
  return best;
}

void StoreOffset(const CCdDrive& drive, int offset) {
  const std::optional<DriveIdentity> identity = drive.GetDriveIdentity();
  if (!identity) {
    Say(Translated("DriveOffset", "an image has no drive to keep the offset for; images are read at 0"));
    return;
  }
  if (identity->Name().empty()) {
    Say(Translated("DriveOffset", "the drive does not say who made it: the offset cannot be kept for it; give it with --offset"));
    return;
  }
  SettingsStore store;
  store.SetDriveOffset(DriveName(*identity), offset);
  if (store.Save()) Say(Substituted(Translated("DriveOffset", "stored for %1"), {identity->Name()}));
}

}  // namespace

// testAndCopy is taken from the options in any case, while the offset is replaced only when one
// was given, 0 included.
ReadSettings RipReadSettings(const CCdDrive& drive, const RipOptions& options) {
  ReadSettings settings = RequestReadSettings(drive, false);
  if (options.offset) settings.offsetSamples = *options.offset;
  settings.testAndCopy = options.testAndCopy;
  return settings;
}

int FindDriveOffset(CCdDrive& drive) {
  const std::optional<AccurateRipDiscId> disc = AccurateRipDiscId::Of(DiscToc::FromCdToc(drive.GetToc()));
  if (!disc) {
    Say(Translated("DriveOffset", "the disc has no audio tracks to find the offset with"));
    return EXIT_REFUSED;
  }
  const AccurateRipLookup lookup = FetchAccurateRipRecord(ConfiguredAccurateRipUrl(), *disc, kLookupTimeout);
  if (lookup.outcome == AccurateRipLookup::Outcome::NotInDatabase) {
    Say(Translated("DriveOffset", "the AccurateRip database does not know this disc; try another"));
    return EXIT_TRACK_FAILED;
  }
  if (lookup.outcome != AccurateRipLookup::Outcome::Found) {
    Say(Substituted(Translated("DriveOffset", "the AccurateRip database could not be asked: %1"), {LookupFailureText(lookup.failure)}));
    return EXIT_TRACK_FAILED;
  }
  const std::optional<int> offset = SearchOffset(drive, lookup.record);
  if (!offset) {
    Say(Substituted(Translated("DriveOffset", "no offset within %1 samples either way matches the database"), {std::to_string(kMaxReadOffset)}));
    return EXIT_TRACK_FAILED;
  }
  // Printed before storing, so the result is given even when there is no drive to keep it for.
  std::printf("offset\t%d\n", *offset);
  StoreOffset(drive, *offset);
  return EXIT_ALL_WRITTEN;
}
