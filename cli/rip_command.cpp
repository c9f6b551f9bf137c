#include "cli/rip_command.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/drive_offset.h"
#include "cli/leftover_cleaner.h"
#include "cli/progress_printer.h"
#include "cli/track_list.h"
#include "cli/verdict_report.h"
#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "core/rip_hooks.h"
#include "core/rip_worker.h"
#include "core/start_conversion.h"
#include "cover/cover_choice.h"
#include "cover/cover_image_saver.h"
#include "encoders/final_tag_pass.h"
#include "encoders/format_setup.h"
#include "images/text_decoder.h"
#include "loudness/loudness_meter.h"
#include "lyrics/lyrics_thread.h"
#include "verify/conversion_log.h"
#include "verify/rip_log.h"

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "velbrin-rip: %s\n", message.c_str()); }

int ListDrives() {
  const std::vector<std::string> drives = CCdDrive::GetInstance().EnumCdDrives();
  if (drives.empty()) Say(kNoDriveMessage);
  for (const std::string& drive : drives) std::printf("%s\n", drive.c_str());
  return EXIT_ALL_WRITTEN;
}

// What the dialog's controls would hold for these options.
ConversionInput InputOf(const RipOptions& options, int trackCount, std::vector<ConversionInput::Track> tracks) {
  ConversionInput input;
  for (const OutputFormatRow& row : OutputFormats()) input.*row.checkBox = options.format == row.format;
  input.savePath = options.savePath;
  input.albumName = options.albumName;
  input.lyricsChecked = options.lyrics;
  input.jobs = options.jobs;
  input.trackCount = trackCount;
  input.tracks = std::move(tracks);
  return input;
}

// Most reasons for a refusal quote the path or begin with the sheet's name;
// only the others need the device in front.
bool NamesDevice(const std::string& why, const std::string& device) {
  return why.find(device) != std::string::npos ||
         why.starts_with(std::filesystem::path(device).filename().string() + "：");
}

// Opens the drive or image; its track count, 0 after saying why nothing can
// be ripped.
int OpenDisc(const std::string& device) {
  CCdDrive& drive = CCdDrive::GetInstance();
  int trackCount = 0;
  if (drive.Open(device, trackCount) == CCdDrive::OPEN_FAILED || trackCount == 0) {
    const std::string why = drive.GetOpenError();
    Say(NamesDevice(why, device) ? why : device + ": " + (why.empty() ? std::string(kNoDiscMessage) : why));
  }
  return trackCount;
}

// The disc's text in the encoding asked for, its notices said; false when
// that encoding is unknown.
bool ReadDiscText(const RipOptions& options, DiscMetadata& text) {
  if (!options.cueEncoding.empty() && !IsKnownEncoding(options.cueEncoding)) {
    Say("unknown text encoding '" + options.cueEncoding + "'");
    return false;
  }
  text = CCdDrive::GetInstance().GetDiscMetadata(options.cueEncoding);
  for (const std::string& notice : text.notices) Say(notice);
  return true;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string Duration(int sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", sectors / 75 / 60, sectors / 75 % 60);
  return text;
}

// One line a track, "number<TAB>length<TAB>title<TAB>singer", after the
// text encoding and album: the rows a rip would start from.
int ListTracks(const RipOptions& options) {
  const int trackCount = OpenDisc(options.device);
  DiscMetadata text;
  if (trackCount == 0 || !ReadDiscText(options, text)) return EXIT_REFUSED;
  std::printf("encoding\t%s\n", text.textEncoding.empty() ? "-" : text.textEncoding.c_str());
  std::printf("album\t%s\n", PrefilledAlbumName(text).c_str());
  const std::vector<ConversionInput::Track> rows = PrefilledTracks(text, trackCount);
  const CCdDrive& drive = CCdDrive::GetInstance();
  for (int track = 1; track <= trackCount; ++track) {
    const ConversionInput::Track& row = rows[static_cast<std::size_t>(track - 1)];
    const int sectors = drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1;
    std::printf("%d\t%s\t%s\t%s\n", track, Duration(sectors).c_str(), row.title.c_str(), row.singer.c_str());
  }
  return EXIT_ALL_WRITTEN;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string AlbumFolderOf(const RipOptions& options) {
  return (std::filesystem::path(options.savePath) / options.albumName).string();
}

// Lyrics failures are quiet, as in the dialog; the summary only says which
// lyrics files are there.
void PrintLyricsFile(const LyricsBlock& lyrics, int track) {
  if (!lyrics) return;
  const std::string path = lyrics->at(static_cast<std::size_t>(track - 1)).path;
  std::printf("    lyrics  %s\n", IsFile(path) ? path.c_str() : "none found");
}

// Per track, whether a damaged copy was at its name before the run: a run
// never replaces one, so such a copy is an earlier run's.
std::vector<bool> DamagedCopiesThere(const CTrackJob& job, int trackCount) {
  std::vector<bool> there;
  for (int track = 1; track <= trackCount; ++track) {
    const std::string copy = job.GetPath(track).empty() ? std::string() : DamagedCopyPath(job.GetPath(track));
    there.push_back(!copy.empty() && IsFile(copy));
  }
  return there;
}

// The file a track's run left, as the summary and the log name it.
std::string WrittenFileOf(const CTrackJob& job, int track, const std::vector<bool>& copiesThere) {
  return WrittenTrackFile(job.GetPath(track), TrackHasSilencedSectors(track),
                          copiesThere.at(static_cast<std::size_t>(track - 1)));
}

// How a track ended as the summary tells it: a track reported done whose
// file is not there failed on its output file.
TrackStatus OutcomeOf(const CTrackJob& job, int track) {
  TrackStatus status = GetTrackStatus(track);
  if (status.state == TrackState::Done && !IsFile(job.GetPath(track))) status.state = TrackState::Failed;
  if (status.state == TrackState::Failed && status.reason == TrackFailure::None) status.reason = TrackFailure::OutputFile;
  return status;
}

// A reason as the summary gives it: one of the temporary folder names the
// folder, which is not where the tracks are saved.
std::string ReasonText(TrackFailure reason) {
  const std::string text = TrackFailureText(reason);
  if (reason != TrackFailure::TempFolderFull && reason != TrackFailure::TempFileWrite) return text;
  return text + "：" + TempFolderBase();
}

// One line per track on standard output: done with its file, skipped (a
// data track), or failed with its reason; an audio track's AccurateRip
// verdict ends its line. The number of failed tracks.
int PrintSummary(const CTrackJob& job, int trackCount, const std::vector<bool>& copiesThere, const LyricsBlock& lyrics,
                 const std::vector<TrackVerdict>& verdicts) {
  int failed = 0;
  for (int track = 1; track <= trackCount; ++track) {
    const TrackStatus outcome = OutcomeOf(job, track);
    const std::string written = WrittenFileOf(job, track, copiesThere);
    const std::string path = written.empty() ? "-" : written;
    const std::string verdict = VerdictText(verdicts.at(static_cast<std::size_t>(track - 1)));
    if (outcome.state == TrackState::Done) {
      std::printf("%2d  done     %s  %s\n", track, path.c_str(), verdict.c_str());
    } else if (outcome.state == TrackState::Skipped) {
      std::printf("%2d  skipped  -\n", track);
    } else {
      ++failed;
      std::printf("%2d  failed   %s  (%s)  %s\n", track, path.c_str(), ReasonText(outcome.reason).c_str(),
                  verdict.c_str());
    }
    PrintLyricsFile(lyrics, track);
  }
  return failed;
}

// The album's cover: --cover's file, refused with its reason when it is no
// picture we take; else one found beside an album image, only mentioned when
// it is unusable. False when the rip must not start.
bool ChooseCover(const RipOptions& options, std::shared_ptr<const CoverImage>& cover) {
  LoadedCoverImage chosen = ChooseCoverImage(options.coverFile, options.device);
  if (!chosen.error.empty()) Say(chosen.error);
  cover = std::move(chosen.image);
  return chosen.error.empty() || options.coverFile.empty();
}

// Once, when the rip has ended: a failure costs no track, so it is only said.
void SaveCover(const std::shared_ptr<const CoverImage>& cover, const RipOptions& options) {
  if (!cover) return;
  const std::string error =
      SaveCoverImage(*cover, AlbumFolderOf(options));
  if (!error.empty()) Say(error);
}

// What the tags say of the album: the disc's text, the cover, the mode asked for.
AlbumTags AlbumTagsOf(const RipOptions& options, const DiscMetadata& text, std::shared_ptr<const CoverImage> cover) {
  AlbumTags tags = PrefilledAlbumTags(text);
  tags.mode = options.tagMode;
  tags.cover = std::move(cover);
  return tags;
}

// What listens to the rip: the checksums of verification and, for modern
// tags, the loudness for ReplayGain.
std::vector<TrackAudioObserver*> RunObservers(RipVerification& verification, TagMode mode, LoudnessMeter& loudness) {
  std::vector<TrackAudioObserver*> observers = verification.Observers();
  if (mode != TagMode::Id3v1Only) observers.push_back(&loudness);
  return observers;
}

// Once the rip and the lyrics downloads have ended: lyrics and loudness go
// into the files' modern tags, as many files at once as tracks were encoded;
// a track that cannot take them is failed.
void FinishTags(const StartResult& result, const LoudnessMeter& loudness, int jobs) {
  RunFinalTagPass(*result.job,
                  {result.lyrics, [&loudness](int track) { return loudness.TrackGain(track); }, loudness.AlbumGain()},
                  jobs);
}

// What the stop signals' handler reaches: the first signal, and what a
// second must remove.
// Signals may come on any thread, even two at once: which one is first is
// decided by one atomic exchange.
struct StopSignals {
  std::atomic<int> first{0};
  LeftoverCleaner leftovers;
};
static_assert(std::atomic<int>::is_always_lock_free);
StopSignals g_stop;

// The first signal stops the run; a second ends the process at once, as
// that signal would, leaving nothing of the run behind.
void OnStopSignal(int signal) {
  int none = 0;
  if (g_stop.first.compare_exchange_strong(none, signal)) {
    RequestRipStop();
    return;
  }
  g_stop.leftovers.RemoveNow();
  std::signal(signal, SIG_DFL);
  std::raise(signal);  // delivered as the handler returns
}

// SIGINT, SIGTERM and SIGHUP stop the rip between two chunks; the run then
// cleans up and the summary is printed. Caught before anything else is
// done, so that no signal ends the command without its summary.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

std::string NameInFolder(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Readies the removal of what the started run may leave: its private folder
// and the pending files of every file it writes in the album folder.
void ArmLeftoverCleaner(const StartResult& result, const RipOptions& options, int trackCount) {
  std::vector<std::string> names = {"cover.jpg", "cover.png"};
  for (int track = 1; track <= trackCount; ++track) {
    const std::string& path = result.job->GetPath(track);
    if (path.empty()) continue;
    names.push_back(NameInFolder(path));
    names.push_back(NameInFolder(DamagedCopyPath(path)));
    if (result.lyrics) names.push_back(NameInFolder(result.lyrics->at(static_cast<std::size_t>(track - 1)).path));
  }
  g_stop.leftovers.Arm(RunPrivateFolder(), AlbumFolderOf(options),
                       std::move(names));
}

// The rip log in the album folder. One that cannot be written is said; it
// fails no track.
void WriteConversionLog(const RipOptions& options, const CTrackJob& job, int trackCount,
                        const std::vector<bool>& copiesThere, RipVerification& verification) {
  std::vector<std::string> files;
  std::vector<TrackStatus> outcomes;
  for (int track = 1; track <= trackCount; ++track) {
    files.push_back(WrittenFileOf(job, track, copiesThere));
    outcomes.push_back(OutcomeOf(job, track));
  }
  const std::string path = RipLogPath(options.savePath, options.albumName);
  if (path.empty()) {
    Say("the rip log in " + AlbumFolderOf(options) +
        " was not written: its name would be too long");
    return;
  }
  const std::string problem =
      WriteRipLog(path, FormatRipLog(ConversionLogFacts(verification, files, outcomes, RunReadFacts())));
  if (!problem.empty()) Say("the rip log " + path + " was not written: " + problem);
}

// Reads every track of the open disc for its checksums alone, at offset 0
// (an image ripped elsewhere is offset-corrected already), and prints each
// track's verdict and copy CRC.
int VerifyDisc(const RipOptions& options) {
  const int trackCount = OpenDisc(options.device);
  if (trackCount == 0) return EXIT_REFUSED;
  RipVerification verification(OpenDiscToc(), CliLookupOptions(options.accurateRip));
  if (verification.Toc().AudioTrackCount() == 0) {
    Say(options.device + ": no audio track to verify");
    return EXIT_REFUSED;
  }
  ClearFormatHooks();
  ProgressPrinter::Begin(trackCount, stderr, ::isatty(STDERR_FILENO) != 0);
  RipHooks.OnProgress = ProgressPrinter::OnProgress;
  SetRipObservers(verification.Observers());
  StartRip();
  // A signal before the worker started is passed on now.
  if (g_stop.first != 0) RequestRipStop();
  g_stop.leftovers.Arm(RunPrivateFolder(), {}, {});
  verification.StartLookup();
  WaitForRip();
  SetRipObservers({});
  const std::vector<TrackVerdict> verdicts = verification.Verdicts();
  bool unreadable = false;
  for (int track = 1; track <= trackCount; ++track) {
    const std::optional<TrackChecksums> sums = verification.Checksums().Of(track);
    const TrackStatus status = GetTrackStatus(track);
    if (!CCdDrive::GetInstance().IsAudioTrack(track)) {
      std::printf("%2d  skipped\n", track);
    } else if (status.state == TrackState::Failed) {
      // Its checksums would be of the silence put in place of what could not be read.
      unreadable = true;
      std::printf("%2d  unreadable  (%s)\n", track, TrackFailureText(status.reason));
    } else {
      std::printf("%2d  copy CRC %s  %s\n", track, sums ? Hex(sums->copyCrc).c_str() : "--------",
                  VerdictText(verdicts.at(static_cast<std::size_t>(track - 1))).c_str());
    }
  }
  if (g_stop.first != 0) return 128 + g_stop.first;
  return unreadable ? EXIT_TRACK_FAILED : VerifyExitStatus(verification.Toc(), verdicts);
}

int Convert(RipOptions options) {
  const int trackCount = OpenDisc(options.device);
  // OpenDisc has said what is wrong with the device or image.
  if (trackCount == 0) return EXIT_REFUSED;
  DiscMetadata text;
  if (!ReadDiscText(options, text)) return EXIT_REFUSED;
  // What the command line gives wins over the disc's text.
  if (options.albumName.empty()) options.albumName = PrefilledAlbumName(text);
  TrackList list = ReadTrackList(options.tracksFile, PrefilledTracks(text, trackCount));
  if (!list.error.empty()) {
    Say(list.error);
    return EXIT_REFUSED;
  }
  if (!list.warning.empty()) Say(list.warning);
  std::shared_ptr<const CoverImage> cover;
  if (!ChooseCover(options, cover)) return EXIT_REFUSED;

  SetRipReadSettings(RipReadSettings(options));
  ProgressPrinter::Begin(trackCount, stderr, ::isatty(STDERR_FILENO) != 0);
  RipHooks.OnProgress = ProgressPrinter::OnProgress;
  ConversionInput input = InputOf(options, trackCount, std::move(list.tracks));
  input.albumTags = AlbumTagsOf(options, text, cover);
  RipVerification verification(OpenDiscToc(), CliLookupOptions(options.accurateRip));
  LoudnessMeter loudness;
  SetRipObservers(RunObservers(verification, options.tagMode, loudness));
  const StartResult result = StartConversion(input, OutputFormats());
  if (!result.started) {
    SetRipObservers({});
    Say(result.message);
    return g_stop.first != 0 ? 128 + g_stop.first : EXIT_REFUSED;
  }
  // A signal before the worker started is passed on now.
  if (g_stop.first != 0) RequestRipStop();
  // Taken before any track can be written: a track is read whole first.
  const std::vector<bool> copiesThere = DamagedCopiesThere(*result.job, trackCount);
  ArmLeftoverCleaner(result, options, trackCount);
  verification.StartLookup();
  // The dialog lets its lyrics threads run on; a process that ends here
  // would cut them off, so they are waited for, each within its time-outs
  // or until a stop.
  LyricsServer lyricsServer = ConfiguredLyricsServer();
  lyricsServer.stopped = RipStopRequested;
  const std::shared_ptr<LyricsBatch> lyrics =
      result.lyrics ? StartLyricsDownloads(result.lyrics, lyricsServer) : nullptr;
  WaitForRip();
  SaveCover(cover, options);
  if (lyrics) lyrics->Wait();
  // An interrupted rip ends at once with what it has written.
  if (g_stop.first == 0) FinishTags(result, loudness, options.jobs);
  SetRipObservers({});
  const int failed = PrintSummary(*result.job, trackCount, copiesThere, result.lyrics, verification.Verdicts());
  if (g_stop.first != 0) {
    Say(std::string("stopped by SIG") + sigabbrev_np(g_stop.first) +
        ": the tracks done are kept, nothing partial or temporary is left");
    return 128 + g_stop.first;
  }
  WriteConversionLog(options, *result.job, trackCount, copiesThere, verification);
  return failed == 0 ? EXIT_ALL_WRITTEN : EXIT_TRACK_FAILED;
}

}  // namespace

int RunRipCommand(const RipOptions& options) {
  switch (options.action) {
    case RipOptions::Action::ListDrives:
      return ListDrives();
    case RipOptions::Action::Help:
      std::fputs(RipUsage().c_str(), stdout);
      return EXIT_ALL_WRITTEN;
    case RipOptions::Action::Version:
      std::printf("velbrin-rip %s\n", VELBRIN_VERSION);
      return EXIT_ALL_WRITTEN;
    case RipOptions::Action::ListTracks:
      return ListTracks(options);
    case RipOptions::Action::Verify:
      CatchStopSignals();
      return VerifyDisc(options);
    case RipOptions::Action::FindOffset:
      return OpenDisc(options.device) == 0 ? EXIT_REFUSED : FindDriveOffset();
    case RipOptions::Action::Rip:
      CatchStopSignals();
      return Convert(options);
  }
  return EXIT_REFUSED;
}
