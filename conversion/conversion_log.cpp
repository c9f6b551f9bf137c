/*
 * Collects the facts a rip log states, from the drive, the verification and the tracks' outcomes.
 * RunReadFacts condenses the reader's per-track reports into one record, which ConversionLogFacts
 * takes as its read argument. ConversionLogFacts fills the disc-wide part first and then adds one
 * entry per track through TrackFacts. Per-track lists start at track 1 in index 0 and are read
 * through At, so a list that is too short yields defaults. The audio before track 1 has its own
 * builder, since the drive's track numbers do not cover it.
 */
#include "conversion/conversion_log.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "core/cd_drive.h"
#include "core/rip_run.h"
#include "core/start_conversion.h"
#include "core/track_failure.h"
#include "language/translated.h"

namespace {

// The item of a 1-based track, by value, or a default one when the list does not reach that far.
// Track 0 wraps to the largest index and so gets the default too.
template <typename T>
T At(const std::vector<T>& items, int track) {
  const auto index = static_cast<std::size_t>(track - 1);
  return index < items.size() ? items[index] : T{};
}

RipLogTrack TrackFacts(const CCdDrive& drive, RipVerification& verification, const TrackVerdict& verdict, int track,
                       const std::vector<std::vector<std::string>>& files, const TrackStatus& outcome,
                       const RipReadFacts& read) {
  RipLogTrack facts;
  facts.number = track;
  facts.isAudio = drive.IsAudioTrack(track);
  facts.files = At(files, track);
  facts.firstSector = drive.GetTrackFirstSector(track);
  facts.preEmphasis = drive.IsPreEmphasized(track);
  if (facts.isAudio) {
    const CdTocEntry& entry = drive.GetToc().entries[static_cast<std::size_t>(track - 1)];
    facts.pregapSectors = entry.pregapSectors;
    // Index positions are logged relative to the track: an index at sector 1150 of a track that
    // starts at 1000 becomes 150.
    for (const int sector : entry.furtherIndexSectors) facts.furtherIndexSectors.push_back(sector - facts.firstSector);
  }
  // Both ends are inclusive, hence the + 1: sectors 1000 to 1999 make 1000.
  facts.sectors = drive.GetTrackLastSector(track) - facts.firstSector + 1;
  facts.peak = verification.Peaks().Of(track);
  facts.sums = verification.Checksums().Of(track);
  facts.verdict = verdict;
  // A track the reader reported nothing on, such as a data track, keeps the default read facts.
  if (const auto known = read.tracks.find(track); known != read.tracks.end()) facts.read = known->second;
  if (outcome.state == TrackState::Failed) {
    // A failure without a recorded reason still gets a general text, so the entry does not lose
    // the fact that the track failed.
    facts.failure = outcome.reason == TrackFailure::None ? Translated("ConversionLog", "失败") : TrackFailureText(outcome.reason);
  }
  return facts;
}

}  // namespace

bool IsImageDevice(const std::string& device) {
  // Whatever cannot be examined counts as an image, a missing path included. stat follows links,
  // so a link to a block device is still taken for a drive.
  struct stat status {};
  return ::stat(device.c_str(), &status) != 0 || !S_ISBLK(status.st_mode);
}

DiscToc OpenDiscToc(const CCdDrive& drive) { return DiscToc::FromCdToc(drive.GetToc()); }

std::vector<std::int64_t> RippedTrackSamples(const CCdDrive& drive) {
  // CD audio has 44100 samples a second in 75 sectors, so 588 in each; a track of 10 sectors gives
  // 5880.
  constexpr std::int64_t kSamplesPerSector = 588;
  std::vector<std::int64_t> samples;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    const int sectors = drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1;
    // A data track adds a 0 instead of being left out, which keeps every later track at index
    // track - 1.
    samples.push_back(drive.IsAudioTrack(track) ? sectors * kSamplesPerSector : 0);
  }
  return samples;
}

RipReadFacts RunReadFacts(const RipRun& run) {
  const CCdDrive& drive = run.Drive();
  RipReadFacts read;
  if (const std::optional<DriveIdentity> identity = drive.GetDriveIdentity()) {
    read.vendor = identity->vendor;
    read.model = identity->model;
  }
  bool settingsTaken = false;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    if (!drive.IsAudioTrack(track)) continue;
    const TrackReadReport report = run.GetTrackReadReport(track);
    if (!settingsTaken) {  // every track of a run is read with the same settings
      // QT_TRANSLATE_NOOP only marks the text for the translation tables and yields it
      // untranslated. Any mode but Secure keeps the default text of RipReadFacts.
      read.mode = report.mode == ReadMode::Secure ? QT_TRANSLATE_NOOP("ReadMode", "安全") : RipReadFacts{}.mode;
      read.offset = report.offsetSamples;
      settingsTaken = true;
    }
    RipReadFacts::Track facts;
    facts.rereadSectors = static_cast<int>(report.reReadSectors.size());
    facts.silencedSectors = static_cast<int>(report.silencedSectors.size());
    facts.testCrc = report.testCrc;
    read.tracks[track] = facts;
  }
  return read;
}

std::string RipLogPath(const std::string& savePath, const std::string& albumName) {
  return OutputPath(savePath, albumName, albumName, ".log");
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  char text[16] = "";
  // The date takes ten characters and a terminator, which fit the buffer. When the local time
  // cannot be had, the text stays empty.
  if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

RipLogFacts ConversionLogFacts(const CCdDrive& drive, RipVerification& verification,
                               const std::vector<std::vector<std::string>>& files,
                               const std::vector<TrackStatus>& outcomes,
                               const RipReadFacts& read) {
  RipLogFacts facts;
  facts.programVersion = VELBRIN_VERSION;
  facts.date = Today();
  facts.device = drive.GetDeviceName();
  facts.isImage = IsImageDevice(facts.device);
  std::error_code ignored;
  // A relative image path is resolved against the current folder; the error_code overload reports
  // a failure without throwing.
  if (facts.isImage) facts.device = std::filesystem::absolute(facts.device, ignored).string();
  facts.vendor = read.vendor;
  facts.model = read.model;
  facts.readMode = read.mode;
  facts.offset = read.offset;
  facts.toc = verification.Toc();
  facts.gapSource = drive.GetToc().gapSource;
  facts.discId = verification.DiscId();
  const AccurateRipLookup& lookup = verification.Lookup();
  facts.lookupOutcome = lookup.outcome;
  facts.lookupFailure = lookup.failure;
  facts.ctdbFailure = verification.Ctdb().failure;
  facts.ctdbVerdict = verification.DiscVerdict();
  facts.ctdbCrc = verification.DiscCrc().At(0);
  const std::vector<TrackVerdict> verdicts = verification.Verdicts();
  // The disc's own codes, as its cue sheet or CD-Text gives them.
  const DiscMetadata text = drive.GetDiscMetadata();
  facts.catalog = text.catalog;
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    // Data tracks get an entry as well, so the log's tracks stay in the disc's order without gaps.
    // The ISRC is added afterwards because it comes from the disc's text, which TrackFacts is not
    // given.
    facts.tracks.push_back(TrackFacts(drive, verification, At(verdicts, track), track, files, At(outcomes, track), read));
    facts.tracks.back().isrc = At(text.tracks, track).isrc;
  }
  return facts;
}

// The caller supplies the length, as the drive's track queries start at 1. Peak, checksums,
// verdict and read facts keep their defaults here.
RipLogTrack HiddenTrackLogFacts(const ConversionReport::Track& track, int sectors) {
  RipLogTrack facts;
  facts.number = 0;
  facts.files = track.files;
  facts.sectors = sectors;
  if (track.outcome.state == TrackState::Failed) facts.failure = TrackFailureText(track.outcome.reason);
  return facts;
}
