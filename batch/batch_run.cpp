/*
 * Runs a batch of albums on a few worker threads. Run starts one worker per slot, and each worker
 * takes the next index from m_next until none is left. RunAlbum decides whether an album is
 * refused, skipped or converted, and Convert runs its Conversion while the slot holds a pointer to
 * it for RequestStop. Workers share the settings, the album list and the thread budget, while each
 * album's outcome and percentage have an element of their own. A manifest is written only after an
 * album has fully succeeded, which is what makes a later skip possible.
 */
#include "batch/batch_run.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "batch/album_manifest.h"
#include "conversion/conversion.h"
#include "conversion/conversion_log.h"
#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/thread_budget.h"
#include "language/translated.h"
#include "metadata/disc_lookup.h"
#include "metadata/release_text.h"
#include "platform/pending_file.h"

namespace fs = std::filesystem;

namespace {

std::string StoppedReason() { return Translated("BatchRun", "已停止"); }

std::set<std::string> NamesIn(const std::vector<AlbumManifest::File>& files) {
  std::set<std::string> names;
  for (const AlbumManifest::File& file : files) names.insert(file.name);
  return names;
}

// Every file name the run may write in its folder: pending copies of these
// that a killed run left are its own to remove.
std::set<std::string> NamesTheRunWrites(const Conversion& conversion, const ConversionReport& report) {
  // Both cover names are listed whether or not this run makes a cover; WrittenFiles later drops
  // the names it cannot read.
  std::set<std::string> names{"cover.jpg", "cover.png"};
  for (const PlannedOutput& output : conversion.Plan().outputs) {
    const CTrackJob& job = output.job;
    // Tracks count from 1, and a track without a path has no file here.
    for (int track = 1; track <= job.GetCount(); ++track) {
      if (!job.GetPath(track).empty()) names.insert(fs::path(job.GetPath(track)).filename().string());
    }
  }
  if (!report.logPath.empty()) names.insert(fs::path(report.logPath).filename().string());
  return names;
}

void RemovePendingLeftovers(const std::string& folder, const std::set<std::string>& names) {
  std::error_code error;
  // With the error argument, a folder that does not exist gives an empty walk instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    for (const std::string& finalName : names) {
      if (PendingFile::IsPendingNameOf(name.c_str(), finalName.c_str())) fs::remove(entry.path(), error);
    }
  }
}

// The files the album now holds, each with its checksum.
std::vector<AlbumManifest::File> WrittenFiles(const std::string& folder, const std::set<std::string>& names) {
  std::vector<AlbumManifest::File> files;
  for (const std::string& name : names) {
    if (std::optional<AlbumManifest::File> file = RecordFile(folder, name)) files.push_back(std::move(*file));
  }
  return files;
}

// An earlier manifest's files that this run did not write again: the
// batch wrote them, so it may remove them. Nothing else is touched.
void RemoveFilesNoLongerMade(const std::string& folder, const std::optional<AlbumManifest>& old,
                             const std::vector<AlbumManifest::File>& written) {
  if (!old) return;
  // If the old manifest lists 01.flac and cover.jpg and the folder now has 01.mp3 and cover.jpg
  // from this run, only 01.flac goes.
  const std::set<std::string> kept = NamesIn(written);
  std::error_code error;
  for (const AlbumManifest::File& file : old->files) {
    if (!kept.contains(file.name)) fs::remove(fs::path(folder) / file.name, error);
  }
}

// What the user can edit of an album's text, one field after another.
std::string EditedTextLine(const DiscMetadata& text) {
  // Only the checksum of this line is stored, so adding or reordering fields makes albums with
  // edited text convert again.
  std::string line = text.albumTitle + '\t' + text.performer;
  for (const TrackMetadata& track : text.tracks) line += '\t' + track.title + '\t' + track.performer;
  return line;
}

AlbumOutcome FailedWith(std::string reason) { return {AlbumOutcome::State::Failed, {std::move(reason)}, 0}; }

// The album's outcome from its run's report: each failed track with its reason.
AlbumOutcome OutcomeOf(const ConversionReport& report) {
  // One failed track fails the album, but tracksDone still counts the good ones: nine done and one
  // failed give Failed, 9 and one reason. A stopped run without a failed track gets the stop as
  // its reason, so a failed album is not left without one.
  AlbumOutcome outcome{AlbumOutcome::State::Done, {}, 0};
  for (std::size_t i = 0; i < report.tracks.size(); ++i) {
    const TrackStatus& status = report.tracks[i].outcome;
    if (status.state == TrackState::Done) ++outcome.tracksDone;
    if (status.state != TrackState::Failed) continue;
    outcome.reasons.push_back(Substituted(Translated("BatchRun", "第 %1 轨：%2"), {std::to_string(i + 1), TrackFailureText(status.reason)}));
  }
  if (!outcome.reasons.empty() || report.stopped) outcome.state = AlbumOutcome::State::Failed;
  if (report.stopped && outcome.reasons.empty()) outcome.reasons.push_back(StoppedReason());
  return outcome;
}

}  // namespace

// Where one album at a time runs: its conversion, for a stop.
struct BatchRun::Slot {
  // Set by Convert for as long as its conversion runs, null otherwise; atomic because RequestStop
  // reads it from outside the worker.
  std::atomic<Conversion*> conversion{nullptr};
};

// Keeps the album's percentage for the front end's progress lines.
class BatchRun::AlbumListener final : public ConversionListener {
 public:
  // Holds a reference to the caller's pointer, not a copy: the conversion needs its listener when
  // it is constructed, so the pointer can only be filled in afterwards.
  AlbumListener(std::atomic<int>& percent, const Conversion* const& conversion)
      : m_percent(percent), m_conversion(conversion) {}

  void OnProgress(int /*kind*/, int /*value*/) override {
    // Null until Convert has set it; progress before that is dropped.
    if (m_conversion) m_percent = m_conversion->GetRunPercent();
  }
  void OnPhase(ConversionPhase /*phase*/) override {}
  void OnFinished(const ConversionReport& report) override { m_report = report; }
  const ConversionReport& Report() const { return m_report; }

 private:
  std::atomic<int>& m_percent;
  const Conversion* const& m_conversion;
  ConversionReport m_report;
};

// One album plus one for each four threads begun: 4 threads give 2, 5 to 8 give 3, 16 give 5. Zero
// or less counts as one thread.
int AlbumsAtOnce(int threads) { return threads <= 1 ? 1 : 1 + (threads + 3) / 4; }

// The budget takes its size from the member m_settings, as the parameter has been moved from by
// then; this relies on m_settings being declared before m_budget. The percentages start at 0.
BatchRun::BatchRun(FormatTable formats, BatchSettings settings, const std::vector<BatchAlbum>& albums,
                   ConversionQueue::DriveFactory openDrive, BatchListener& listener)
    : m_formats(formats.begin(), formats.end()),
      m_settings(std::move(settings)),
      m_albums(albums),
      m_outcomes(albums.size()),
      m_percents(std::make_unique<std::atomic<int>[]>(albums.size())),
      m_openDrive(std::move(openDrive)),
      m_listener(listener),
      m_budget(std::make_shared<ThreadBudget>(m_settings.threads)) {
  for (int i = 0; i < AlbumsAtOnce(m_budget->Size()); ++i) m_slots.push_back(std::make_unique<Slot>());
}

// Defined here because destroying m_slots needs the full Slot type, which the header only
// declares.
BatchRun::~BatchRun() = default;

std::string BatchRun::SettingsText(const BatchAlbum& album) const {
  // Stays "?" when the format table has no row for the format. Thread count, lookups and the
  // temporary folder are not part of the text, so changing them does not redo an album.
  std::string format = "?";
  for (const OutputFormatRow& row : m_formats) {
    if (row.format == m_settings.format) format = row.cliName;
  }
  std::string text = "format=" + format + " tags=" + (m_settings.tagMode == TagMode::Full ? "full" : "id3v1");
  // Typed titles shape the files as the format does: an album done before
  // they were typed is done again.
  if (album.editedText) text += " text=" + TextChecksum(EditedTextLine(*album.editedText));
  return text;
}

std::vector<AlbumOutcome> BatchRun::Run() {
  std::vector<std::thread> workers;
  // No more workers than albums; an empty batch starts none and returns an empty list.
  for (std::size_t i = 0; i < m_slots.size() && i < m_albums.size(); ++i) {
    workers.emplace_back(&BatchRun::RunAlbums, this, std::ref(*m_slots[i]));
  }
  for (std::thread& worker : workers) worker.join();
  return m_outcomes;
}

void BatchRun::RequestStop() {
  // The flag is set before the slots are walked, while Convert stores its pointer before it reads
  // the flag. Whichever comes first, a starting conversion is seen here or sees the flag itself,
  // so this order must stay on both sides.
  m_stopRequested = true;
  for (const std::unique_ptr<Slot>& slot : m_slots) {
    if (Conversion* conversion = slot->conversion.load()) conversion->RequestStop();
  }
}

int BatchRun::AlbumPercent(std::size_t album) const { return m_percents[album].load(); }

void BatchRun::RunAlbums(Slot& slot) {
  // The atomic increment hands each index to one worker. After a stop the loop still goes through
  // the remaining albums, so each gets its outcome and both listener calls.
  for (std::size_t index = m_next++; index < m_albums.size(); index = m_next++) {
    m_listener.OnAlbumStarted(index);
    m_outcomes[index] = RunAlbum(slot, index);
    m_listener.OnAlbumFinished(index, m_outcomes[index]);
  }
}

AlbumOutcome BatchRun::RunAlbum(Slot& slot, std::size_t index) {
  const BatchAlbum& album = m_albums[index];
  if (!album.place.error.empty()) return FailedWith(album.place.error);
  const std::string folder = album.place.Path();
  const std::optional<AlbumManifest> old = ReadAlbumManifest(folder);
  // Checked before the stop flag, so an album already finished is reported as skipped even after a
  // stop. The cheap comparisons come first, and all four must hold.
  if (old && old->source == SourceOf(album.job) && old->settings == SettingsText(album) && FilesStillThere(folder, *old)) {
    m_percents[index] = 100;
    return {AlbumOutcome::State::Skipped, {}, 0};
  }
  if (m_stopRequested) return FailedWith(StoppedReason());
  std::error_code error;
  // A stale manifest goes first: an album cut short must not pass for done.
  if (old) fs::remove(fs::path(folder) / kAlbumManifestName, error);
  // The drive belongs to this album alone and outlives the conversion, which works on it by
  // reference.
  ConversionQueue::OpenedDrive opened = m_openDrive(album.job.image.string());
  if (!opened.drive) return FailedWith(opened.error);
  // Creates only the parent; the album folder itself is left to the conversion.
  fs::create_directories(album.place.parent, error);
  ConvertedAlbum converted = Convert(slot, index, *opened.drive);
  // A failed or stopped album ends here without a manifest, so the next batch converts it again,
  // and files from the earlier run are not cleared away.
  if (converted.outcome.state != AlbumOutcome::State::Done) return converted.outcome;
  RemoveFilesNoLongerMade(folder, old, converted.written);
  // Comes last, once the folder holds what the manifest says. If it cannot be written, the album
  // is reported as failed although its files are in place.
  const std::string problem = WriteAlbumManifest(folder, {SourceOf(album.job), SettingsText(album), converted.written});
  if (!problem.empty()) return FailedWith(Substituted(Translated("BatchRun", "%1：%2"), {kAlbumManifestName, problem}));
  return converted.outcome;
}

BatchRun::ConvertedAlbum BatchRun::Convert(Slot& slot, std::size_t index, CCdDrive& drive) {
  const BatchAlbum& album = m_albums[index];
  // Stays null while the conversion is being constructed; the listener watches this variable.
  const Conversion* running = nullptr;
  AlbumListener listener(m_percents[index], running);
  Conversion conversion(drive, m_formats, RequestFor(album, drive), listener);
  running = &conversion;
  slot.conversion = &conversion;
  // A stop that came while the image was opened.
  if (m_stopRequested) conversion.RequestStop();
  const std::string refusal = conversion.Start();
  conversion.Wait();
  // Cleared while the conversion still exists, since it is a local and the slot goes on to the
  // next album.
  slot.conversion = nullptr;
  // A refused start has no report to read, so nothing counts as written.
  if (!refusal.empty()) return {FailedWith(refusal), {}};
  const std::string folder = album.place.Path();
  const std::set<std::string> names = NamesTheRunWrites(conversion, listener.Report());
  // Done for failed runs as well, and before the checksums are taken.
  RemovePendingLeftovers(folder, names);
  return {OutcomeOf(listener.Report()), WrittenFiles(folder, names)};
}

// The release found alone for an album whose sheet names no track, its text
// put where the sheet left gaps; of several, none is guessed.
std::optional<Release> BatchRun::LookedUpRelease(const CCdDrive& drive, DiscMetadata& text) const {
  // Looks nothing up when no lookup is set or when even one track already has a name.
  if (!m_settings.releaseLookup || NamesAnyTrack(text)) return std::nullopt;
  std::optional<Release> only = DiscLookup(*m_settings.releaseLookup).Run(OpenDiscToc(drive)).OnlyRelease();
  if (only) ApplyRelease(*only, text, ReleaseFill::FillEmpty);
  return only;
}

ConversionRequest BatchRun::RequestFor(const BatchAlbum& album, const CCdDrive& drive) const {
  // Edited text replaces the image's text as a whole; the two are not merged. It is a copy,
  // because the lookup may fill its gaps.
  DiscMetadata text = album.editedText ? *album.editedText : drive.GetDiscMetadata();
  ConversionRequest request;
  // Must run before the tracks and tags are made below, since it may add titles to text.
  request.release = LookedUpRelease(drive, text);
  request.formats = {m_settings.format};
  // The place's parent, not the batch's save path: for disc 2 of a set this is "<save>/A - B", and
  // the album name is "CD2".
  request.savePath = album.place.parent;
  request.albumName = album.place.folder;
  request.tracks = PrefilledTracks(text, drive.GetTrackCount());
  request.albumTags = PrefilledAlbumTags(text);
  request.albumTags.mode = m_settings.tagMode;
  // Falls back to the image's file name, as the folder name does.
  request.albumTags.album = text.albumTitle.empty() ? album.job.image.stem().string() : text.albumTitle;
  // A disc of a set that its sheet's FILE names do not number.
  if (album.job.discNumber != 0 && std::ranges::all_of(request.albumTags.discNumbers, [](int n) { return n == 0; })) {
    // Each track gets the number, so disc 2 with 12 tracks gives twelve 2s. An empty list passes
    // the test above and is filled too.
    request.albumTags.discNumbers.assign(static_cast<std::size_t>(drive.GetTrackCount()), album.job.discNumber);
  }
  request.readSettings = RequestReadSettings(drive, false);
  // Each album may ask for the whole budget; the shared m_budget is what the albums divide between
  // them.
  request.jobs = m_budget->Size();
  request.threadBudget = m_budget;
  request.lookUp = m_settings.lookUp;
  request.accurateRipUrl = m_settings.accurateRipUrl;
  request.lookUpCtdb = m_settings.lookUpCtdb;
  request.ctdbUrl = m_settings.ctdbUrl;
  request.tempFolderBase = m_settings.tempFolderBase;
  return request;
}
