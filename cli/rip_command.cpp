#include "cli/rip_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/drive_offset.h"
#include "cli/leftover_cleaner.h"
#include "cli/progress_printer.h"
#include "cli/release_lookup.h"
#include "cli/save_folder_maker.h"
#include "cli/track_list.h"
#include "cli/verdict_report.h"
#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "conversion/conversion.h"
#include "conversion/conversion_log.h"
#include "core/rip_run.h"
#include "core/start_conversion.h"
#include "encoders/format_setup.h"
#include "images/text_decoder.h"
#include "language/translated.h"
#include "verify/accuraterip_lookup.h"
#include "verify/rip_log.h"

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "velbrin-rip: %s\n", message.c_str()); }

int ListDrives(CCdDrive& drive) {
  const std::vector<std::string> drives = drive.EnumCdDrives();
  if (drives.empty()) Say(Translated("DriveMessages", kNoDriveMessage));
  for (const std::string& device : drives) std::printf("%s\n", device.c_str());
  return EXIT_ALL_WRITTEN;
}

// Most reasons for a refusal quote the path or begin with the sheet's name;
// only the others need the device in front.
bool NamesDevice(const std::string& why, const std::string& device) {
  return why.find(device) != std::string::npos ||
         why.starts_with(Substituted(Translated("ImageOpening", "%1：%2"), {std::filesystem::path(device).filename().string(), ""}));
}

// Opens the drive or image; its track count, 0 after saying why nothing can
// be ripped.
int OpenDisc(CCdDrive& drive, const std::string& device) {
  int trackCount = 0;
  if (drive.Open(device, trackCount) == CCdDrive::OPEN_FAILED || trackCount == 0) {
    const std::string why = drive.GetOpenError();
    Say(NamesDevice(why, device) ? why : device + ": " + (why.empty() ? Translated("DriveMessages", kNoDiscMessage) : why));
  }
  return trackCount;
}

// The disc's text in the encoding asked for, its notices said; false when
// that encoding is unknown.
bool ReadDiscText(const CCdDrive& drive, const RipOptions& options, DiscMetadata& text) {
  if (!options.cueEncoding.empty() && !IsKnownEncoding(options.cueEncoding)) {
    Say(Substituted(Translated("RipCommand", "unknown text encoding '%1'"), {options.cueEncoding}));
    return false;
  }
  text = drive.GetDiscMetadata(options.cueEncoding);
  for (const std::string& notice : text.notices) Say(notice);
  return true;
}

// The disc's text in the script asked for; false when OpenCC cannot convert.
bool ConvertScript(const RipOptions& options, DiscMetadata& text) {
  if (!options.convertText) return true;
  const ChineseScriptConverter converter = ChineseScriptConverter::Open(*options.convertText);
  if (!converter.IsOpen()) {
    Say(converter.Problem());
    return false;
  }
  converter.ConvertDiscText(text);
  return true;
}

// The text a rip starts from: the disc's, with what a lookup found, in the
// script asked for. The release used, if any; false when the options
// cannot be served (said why).
bool ReadRipText(const CCdDrive& drive, const RipOptions& options, DiscMetadata& text,
                 std::optional<Release>& release) {
  if (!ReadDiscText(drive, options, text)) return false;
  LookedUpText looked = LookUpDiscText(drive, options, text);
  if (looked.refused) return false;
  release = std::move(looked.release);
  return ConvertScript(options, text);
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
int ListTracks(CCdDrive& drive, const RipOptions& options) {
  const int trackCount = OpenDisc(drive, options.device);
  DiscMetadata text;
  std::optional<Release> release;
  if (trackCount == 0 || !ReadRipText(drive, options, text, release)) return EXIT_REFUSED;
  std::printf("encoding\t%s\n", text.textEncoding.empty() ? "-" : text.textEncoding.c_str());
  std::printf("album\t%s\n", PrefilledAlbumName(text).c_str());
  const std::vector<ConversionInput::Track> rows = PrefilledTracks(text, trackCount, UnnamedTracks::RowNames);
  for (int track = 1; track <= trackCount; ++track) {
    const ConversionInput::Track& row = rows[static_cast<std::size_t>(track - 1)];
    const int sectors = drive.GetTrackLastSector(track) - drive.GetTrackFirstSector(track) + 1;
    std::printf("%d\t%s\t%s\t%s\n", track, Duration(sectors).c_str(), row.title.c_str(), row.singer.c_str());
  }
  return EXIT_ALL_WRITTEN;
}

std::string AlbumFolderOf(const RipOptions& options) {
  return (std::filesystem::path(options.savePath) / options.albumName).string();
}

// A reason as the summary gives it: one of the temporary folder names the
// folder, which is not where the tracks are saved.
std::string ReasonText(TrackFailure reason) {
  const std::string text = TrackFailureText(reason);
  if (reason != TrackFailure::TempFolderFull && reason != TrackFailure::TempFileWrite) return text;
  return Substituted(Translated("RipCommand", "%1：%2"), {text, TempFolderBase()});
}

// "  pre-emphasis" after a flagged track's verdict, "  de-emphasised" once undone.
std::string EmphasisText(const ConversionReport::Track& facts) {
  if (!facts.preEmphasis) return {};
  return "  " + (facts.deEmphasized ? Translated("RipCommand", "pre-emphasis (de-emphasised)")
                                     : Translated("RipCommand", "pre-emphasis"));
}

std::string FileText(const std::string& file) { return file.empty() ? "-" : file; }

struct SummaryCounts {
  int done = 0;
  int failed = 0;
  int skipped = 0;
};

// Track 0 is the audio before track 1, ripped as a file of its own. The
// first format's file is on the track's line, each other format's on a
// line of its own.
void PrintTrackLine(int track, const ConversionReport::Track& facts, SummaryCounts& counts) {
  const std::string path = FileText(facts.files.empty() ? std::string() : facts.files.front());
  const std::string verdict = TrackVerdictText(facts.verdict) + EmphasisText(facts);
  if (facts.outcome.state == TrackState::Done) {
    ++counts.done;
    std::printf("%2d  %s  %s  %s\n", track, Translated("RipCommand", "done   ").c_str(), path.c_str(), verdict.c_str());
  } else if (facts.outcome.state == TrackState::Skipped) {
    ++counts.skipped;
    std::printf("%2d  %s  -\n", track, Translated("RipCommand", "skipped").c_str());
  } else {
    ++counts.failed;
    std::printf("%2d  %s  %s  (%s)  %s\n", track, Translated("RipCommand", "failed ").c_str(), path.c_str(),
                ReasonText(facts.outcome.reason).c_str(), verdict.c_str());
  }
  if (facts.outcome.state == TrackState::Skipped) return;
  const std::string file = Translated("RipCommand", "file  ");
  for (std::size_t i = 1; i < facts.files.size(); ++i) std::printf("    %s  %s\n", file.c_str(), FileText(facts.files[i]).c_str());
}

// One line per track on standard output, the audio before track 1 first
// as track 0 when it was ripped: done with its file, skipped (a data
// track), or failed with its reason; an audio track's AccurateRip verdict
// ends its line, and a line says which lyrics file it got when lyrics were
// asked for (their failures are quiet, as in the dialog). A last line counts
// the tracks of each kind. The number of failed tracks.
int PrintSummary(const ConversionReport& report) {
  SummaryCounts counts;
  if (report.hiddenTrack) PrintTrackLine(0, *report.hiddenTrack, counts);
  for (int track = 1; track <= static_cast<int>(report.tracks.size()); ++track) {
    const ConversionReport::Track& facts = report.tracks[static_cast<std::size_t>(track - 1)];
    PrintTrackLine(track, facts, counts);
    if (!report.lyricsAsked) continue;
    const std::string lyrics = facts.lyricsFile.empty() ? Translated("RipCommand", "none found") : facts.lyricsFile;
    std::printf("    %s  %s\n", Translated("RipCommand", "lyrics").c_str(), lyrics.c_str());
  }
  std::printf("%s\n", CtdbVerdictText(report.discVerdict).c_str());
  const std::string counted = Substituted(Translated("RipCommand", "%1 done, %2 failed, %3 skipped"),
                                          {std::to_string(counts.done), std::to_string(counts.failed),
                                           std::to_string(counts.skipped)});
  std::printf("%s\n", counted.c_str());
  return counts.failed;
}

// What the run said besides its tracks' lines, on standard error: the tag
// writer's reasons, the cover's notice, a log that was not written.
void SayNotices(const ConversionReport& report, const RipOptions& options) {
  for (const ConversionReport::Track& track : report.tracks) {
    if (!track.failureText.empty()) std::fprintf(stderr, "velbrin: %s\n", track.failureText.c_str());
  }
  if (!report.coverNotice.empty()) Say(report.coverNotice);
  if (!report.hiddenTrackNotice.empty()) Say(report.hiddenTrackNotice);
  if (report.logProblem.empty()) return;
  const std::string log =
      report.logPath.empty() ? Substituted(Translated("RipCommand", "in %1"), {AlbumFolderOf(options)}) : report.logPath;
  Say(Substituted(Translated("RipCommand", "the rip log %1 was not written: %2"), {log, report.logProblem}));
}

// What the tags say of the album: the disc's text, the mode asked for.
AlbumTags AlbumTagsOf(const RipOptions& options, const DiscMetadata& text) {
  AlbumTags tags = PrefilledAlbumTags(text);
  tags.mode = options.tagMode;
  return tags;
}

// The command line's part in a run: progress on standard error, the report
// kept for the summary.
class CommandLineListener final : public ConversionListener {
 public:
  explicit CommandLineListener(ProgressPrinter& printer) : m_printer(printer) {}

  void OnProgress(int kind, int value) override { m_printer.OnProgress(kind, value); }
  void OnPhase(ConversionPhase /*phase*/) override {}
  void OnFinished(const ConversionReport& report) override { m_report = report; }
  // Once the run has ended.
  const ConversionReport& Report() const { return m_report; }

 private:
  ProgressPrinter& m_printer;
  ConversionReport m_report;
};

// What the stop signals' handler reaches: the first signal, the one
// running conversion it stops, and what a second must remove.
// Signals may come on any thread, even two at once: which one is first is
// decided by one atomic exchange.
struct StopSignals {
  std::atomic<int> first{0};
  std::atomic<Conversion*> conversion{nullptr};
  LeftoverCleaner leftovers;
};
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<Conversion*>::is_always_lock_free);
StopSignals g_stop;

// The first signal stops the run; a second ends the process at once, as
// that signal would, leaving nothing of the run behind.
void OnStopSignal(int signal) {
  int none = 0;
  if (g_stop.first.compare_exchange_strong(none, signal)) {
    if (Conversion* conversion = g_stop.conversion.load()) conversion->RequestStop();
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
// and the pending files of every file it writes in the album folder and the
// folders in it (none for a verification).
void ArmLeftoverCleaner(const Conversion& conversion, const std::string& albumFolder) {
  const LyricsBlock& lyrics = conversion.Plan().lyrics;
  std::vector<std::string> folders;
  std::vector<std::string> names;
  if (!albumFolder.empty()) {
    folders = {albumFolder};
    names = {"cover.jpg", "cover.png"};
  }
  for (const PlannedOutput& output : conversion.Plan().outputs) {
    for (int track = 1; track <= output.job.GetCount(); ++track) {
      const std::string& path = output.job.GetPath(track);
      if (path.empty()) continue;
      const std::string folder = std::filesystem::path(path).parent_path().string();
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
      names.push_back(NameInFolder(path));
      names.push_back(NameInFolder(DamagedCopyPath(path)));
    }
  }
  if (lyrics) {
    for (const LyricsRequest& record : *lyrics) {
      if (record.path[0] != '\0') names.push_back(NameInFolder(record.path));
    }
  }
  g_stop.leftovers.Arm(conversion.PrivateFolder(), std::move(folders), std::move(names));
}

// Runs the request on the drive with its progress on standard error, a
// signal stopping it, until it has ended: the refusal, or empty and what the
// run did.
std::string RunToTheEnd(CCdDrive& drive, ConversionRequest request, const std::string& albumFolder,
                        ConversionReport& report) {
  std::unique_ptr<Conversion> conversion;
  ProgressPrinter printer(TrackSeconds(drive), stderr, ::isatty(STDERR_FILENO) != 0,
                          [&conversion](int track) { return conversion->GetTrackStatus(track); });
  CommandLineListener listener(printer);
  conversion = std::make_unique<Conversion>(drive, OutputFormats(), std::move(request), listener);
  g_stop.conversion = conversion.get();
  // A signal that came before is passed on now.
  if (g_stop.first != 0) conversion->RequestStop();
  const std::string refusal = conversion->Start();
  if (refusal.empty()) ArmLeftoverCleaner(*conversion, albumFolder);
  conversion->Wait();
  g_stop.conversion = nullptr;
  report = listener.Report();
  return refusal;
}

// Reads every track of the open disc for its checksums alone, at offset 0
// (an image ripped elsewhere is offset-corrected already), and prints each
// track's verdict and copy CRC.
int VerifyDisc(CCdDrive& drive, const RipOptions& options) {
  const int trackCount = OpenDisc(drive, options.device);
  if (trackCount == 0) return EXIT_REFUSED;
  const DiscToc toc = OpenDiscToc(drive);
  if (toc.AudioTrackCount() == 0) {
    Say(Substituted(Translated("RipCommand", "%1: no audio track to verify"), {options.device}));
    return EXIT_REFUSED;
  }
  ConversionRequest request;
  request.verifyOnly = true;
  request.readSettings = RequestReadSettings(drive, true);
  request.lookUp = options.accurateRip;
  request.accurateRipUrl = ConfiguredAccurateRipUrl();
  request.lookUpCtdb = options.ctdb;
  request.ctdbUrl = ConfiguredCtdbUrl();
  request.tempFolderBase = TempFolderBase();
  ConversionReport report;
  RunToTheEnd(drive, std::move(request), {}, report);
  std::vector<TrackVerdict> verdicts;
  bool unreadable = false;
  for (int track = 1; track <= static_cast<int>(report.tracks.size()); ++track) {
    const ConversionReport::Track& facts = report.tracks[static_cast<std::size_t>(track - 1)];
    verdicts.push_back(facts.verdict);
    if (!drive.IsAudioTrack(track)) {
      std::printf("%2d  %s\n", track, Translated("RipCommand", "skipped").c_str());
    } else if (facts.outcome.state == TrackState::Failed) {
      // Its checksums would be of the silence put in place of what could not be read.
      unreadable = true;
      std::printf("%2d  %s  (%s)\n", track, Translated("RipCommand", "unreadable").c_str(), TrackFailureText(facts.outcome.reason).c_str());
    } else {
      std::printf("%2d  %s %s  %s\n", track, Translated("RipCommand", "copy CRC").c_str(),
                  facts.checksums ? Hex(facts.checksums->copyCrc).c_str() : "--------", TrackVerdictText(facts.verdict).c_str());
    }
  }
  std::printf("%s\n", CtdbVerdictText(report.discVerdict).c_str());
  if (g_stop.first != 0) return 128 + g_stop.first;
  return unreadable ? EXIT_TRACK_FAILED : VerifyExitStatus(toc, verdicts);
}

// The request the options and the disc's text make.
ConversionRequest RequestOf(const CCdDrive& drive, const RipOptions& options, const DiscMetadata& text,
                            std::vector<ConversionInput::Track> tracks, std::optional<Release> release) {
  ConversionRequest request;
  request.formats = options.formats;
  request.savePath = options.savePath;
  request.albumName = options.albumName;
  request.nameTemplate = options.nameTemplate;
  request.tracks = std::move(tracks);
  request.albumTags = AlbumTagsOf(options, text);
  request.readSettings = RipReadSettings(drive, options);
  request.jobs = options.jobs;
  request.deEmphasis = options.deEmphasis;
  request.imageMode = options.image;
  request.lookUp = options.accurateRip;
  request.accurateRipUrl = ConfiguredAccurateRipUrl();
  request.lookUpCtdb = options.ctdb;
  request.ctdbUrl = ConfiguredCtdbUrl();
  request.coverFile = options.coverFile;
  request.release = std::move(release);
  request.lyrics = options.lyrics;
  request.lyricsServer = ConfiguredLyricsServer();
  request.tempFolderBase = TempFolderBase();
  return request;
}

int Convert(CCdDrive& drive, RipOptions options) {
  const int trackCount = OpenDisc(drive, options.device);
  // OpenDisc has said what is wrong with the device or image.
  if (trackCount == 0) return EXIT_REFUSED;
  DiscMetadata text;
  std::optional<Release> release;
  if (!ReadRipText(drive, options, text, release)) return EXIT_REFUSED;
  // What the command line gives wins over the disc's text.
  if (options.albumName.empty()) options.albumName = PrefilledAlbumName(text);
  TrackList list = ReadTrackList(options.tracksFile, PrefilledTracks(text, trackCount, UnnamedTracks::RowNames));
  if (!list.error.empty()) {
    Say(list.error);
    return EXIT_REFUSED;
  }
  if (!list.warning.empty()) Say(list.warning);

  // As peers do; only once the options name both a format and a folder, so
  // that a run refused for what the user left out makes none.
  SaveFolderMaker saveFolder;
  if (!options.formats.empty() && !options.savePath.empty()) {
    if (const std::string why = saveFolder.Make(options.savePath); !why.empty()) {
      Say(why);
      return EXIT_REFUSED;
    }
  }
  ConversionReport report;
  const std::string refusal =
      RunToTheEnd(drive, RequestOf(drive, options, text, std::move(list.tracks), std::move(release)),
                  AlbumFolderOf(options), report);
  if (!refusal.empty()) {
    saveFolder.TakeBack();
    Say(refusal);
    return g_stop.first != 0 ? 128 + g_stop.first : EXIT_REFUSED;
  }
  SayNotices(report, options);
  const int failed = PrintSummary(report);
  if (g_stop.first != 0) {
    Say(Substituted(Translated("RipCommand", "stopped by SIG%1: the tracks done are kept, nothing partial or temporary is left"),
                    {sigabbrev_np(g_stop.first)}));
    return 128 + g_stop.first;
  }
  return failed == 0 ? EXIT_ALL_WRITTEN : EXIT_TRACK_FAILED;
}

}  // namespace

int RunRipCommand(const RipOptions& options, CCdDrive& drive) {
  switch (options.action) {
    case RipOptions::Action::ListDrives:
      return ListDrives(drive);
    case RipOptions::Action::Help:
      std::fputs(RipUsage().c_str(), stdout);
      return EXIT_ALL_WRITTEN;
    case RipOptions::Action::Version:
      std::printf("velbrin-rip %s\n", VELBRIN_VERSION);
      return EXIT_ALL_WRITTEN;
    case RipOptions::Action::ListTracks:
      return ListTracks(drive, options);
    case RipOptions::Action::ListReleases:
      return OpenDisc(drive, options.device) == 0 ? EXIT_REFUSED : ListReleases(drive, options);
    case RipOptions::Action::Verify:
      CatchStopSignals();
      return VerifyDisc(drive, options);
    case RipOptions::Action::FindOffset:
      return OpenDisc(drive, options.device) == 0 ? EXIT_REFUSED : FindDriveOffset(drive);
    case RipOptions::Action::Rip:
      CatchStopSignals();
      return Convert(drive, options);
  }
  return EXIT_REFUSED;
}
