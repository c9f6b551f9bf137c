/*
 * Runs a whole batch from its arguments to an exit status. The options are parsed and their
 * folders checked, the library is scanned, and each album found is given its place; only then does
 * it print those places or start the run. Refused arguments and clashing places return before any
 * conversion begins. While the run lasts, the signal handler reaches it through a global pointer,
 * so that pointer and the number of the first signal are the state shared between handler and run.
 */
#include "cli/batch_command.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "batch/album_image_drive.h"
#include "batch/batch_run.h"
#include "batch/batch_summary.h"
#include "batch/library_scan.h"
#include "cli/batch_options.h"
#include "cli/batch_progress.h"
#include "cli/rip_command.h"
#include "core/rip_run.h"
#include "encoders/format_setup.h"
#include "language/translated.h"
#include "metadata/lookup_settings.h"
#include "settings/settings_store.h"
#include "verify/accuraterip_lookup.h"
#include "verify/ctdb_lookup.h"

namespace fs = std::filesystem;

namespace {

void Say(const std::string& message) { std::fprintf(stderr, "velbrin-rip: %s\n", message.c_str()); }

// Signals may come on any thread: the first decides, by one exchange.
std::atomic<int> g_firstSignal{0};
// Points at the batch on RunBatch's stack without owning it; null before that batch exists and
// once it has run.
std::atomic<BatchRun*> g_batch{nullptr};

// The first stop signal asks the batch to stop; a second finds the exchange already decided,
// restores the default action and raises itself again, so the process ends as that signal would
// end it.
void OnStopSignal(int signal) {
  int none = 0;
  if (!g_firstSignal.compare_exchange_strong(none, signal)) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (BatchRun* batch = g_batch.load()) batch->RequestStop();
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

// Bad arguments the parser cannot see: folders that are not there.
std::string FolderError(const BatchOptions& options) {
  // Passing an error code makes is_directory return false for a path it cannot examine instead of
  // throwing.
  std::error_code error;
  for (const std::string& folder : options.folders) {
    if (!fs::is_directory(folder, error)) return Substituted(Translated("BatchCommand", "not a folder: %1"), {folder});
  }
  if (!fs::is_directory(options.savePath, error)) return Substituted(Translated("BatchCommand", "--save needs an existing folder: %1"), {options.savePath});
  return {};
}

int PrintDryRun(const std::vector<BatchAlbum>& albums, const std::vector<std::string>& problems) {
  for (const BatchAlbum& album : albums) {
    const std::string where = album.place.error.empty() ? album.place.Path() : "（" + album.place.error + "）";
    std::printf("%s\t%s\t%s\n", Translated("BatchSummary", "专辑").c_str(), album.job.image.string().c_str(), where.c_str());
  }
  for (const std::string& problem : problems) std::printf("%s\t%s\n", Translated("BatchSummary", "问题").c_str(), problem.c_str());
  return EXIT_ALL_WRITTEN;
}

// The format is dereferenced unchecked, which holds because the parser refuses arguments without
// one.
BatchSettings SettingsOf(const BatchOptions& options) {
  BatchSettings settings;
  settings.format = *options.format;
  settings.savePath = options.savePath;
  settings.layout = options.layout;
  settings.threads = options.jobs > 0 ? options.jobs : AutomaticJobs();
  settings.tagMode = options.tagMode;
  settings.lookUp = options.accurateRip;
  settings.accurateRipUrl = ConfiguredAccurateRipUrl();
  settings.lookUpCtdb = options.ctdb;
  settings.ctdbUrl = ConfiguredCtdbUrl();
  if (options.discLookup) {
    settings.releaseLookup = LookupSettings::Configured();
    settings.releaseLookup->gnudbEmail = SettingsStore().GnuDbEmail().toStdString();
  }
  settings.tempFolderBase = TempFolderBase();
  return settings;
}

int RunBatch(const std::vector<BatchAlbum>& albums, const LibraryScan& scan, const BatchOptions& options) {
  CatchStopSignals();
  BatchProgress progress(albums, stderr, ::isatty(STDERR_FILENO) != 0);
  BatchRun batch(OutputFormats(), SettingsOf(options), albums, OpenAlbumImageDrive, progress);
  g_batch = &batch;
  // A signal that came after the handler was installed but before g_batch was set found a null
  // pointer and stopped nothing, so it is acted on here.
  if (g_firstSignal != 0) batch.RequestStop();
  progress.Watch(batch);
  const std::vector<AlbumOutcome> outcomes = batch.Run();
  // The redrawing thread reads from batch and must end before batch goes; its lines are also
  // cleared before the summary is printed.
  progress.Stop();
  g_batch = nullptr;
  const std::string summary = BatchSummaryText(albums, outcomes, scan.problems);
  std::fputs(summary.c_str(), stdout);
  if (const std::string problem = WriteBatchLog(options.savePath, summary); !problem.empty()) {
    Say(BatchLogPath(options.savePath) + " was not written: " + problem);
  }
  // The shell's convention for a process ended by a signal: SIGINT is 2, which gives 130. It takes
  // precedence over failed albums.
  if (g_firstSignal != 0) return 128 + g_firstSignal;
  const bool failed = std::any_of(outcomes.begin(), outcomes.end(),
                                  [](const AlbumOutcome& outcome) { return outcome.state == AlbumOutcome::State::Failed; });
  return failed || !scan.problems.empty() ? EXIT_TRACK_FAILED : EXIT_ALL_WRITTEN;
}

}  // namespace

int RunBatchCommand(const std::vector<std::string>& args) {
  const ParsedBatchOptions parsed = ParseBatchOptions(args);
  std::string error = parsed.error.empty() ? FolderError(parsed.options) : parsed.error;
  if (!error.empty()) {
    std::fprintf(stderr, "velbrin-rip: %s\n\n%s", error.c_str(), BatchUsage().c_str());
    return EXIT_REFUSED;
  }
  const BatchOptions& options = parsed.options;
  std::vector<fs::path> folders(options.folders.begin(), options.folders.end());
  const LibraryScan scan = ScanLibrary(folders, options.savePath);
  const std::vector<BatchAlbum> albums = PlaceAlbums(scan.jobs, options.savePath, options.layout);
  // Two albums for one folder refuse the whole batch, a dry run included.
  if (const std::vector<std::string> clashes = FolderClashes(albums); !clashes.empty()) {
    for (const std::string& clash : clashes) Say(clash);
    return EXIT_REFUSED;
  }
  if (options.dryRun) return PrintDryRun(albums, scan.problems);
  return RunBatch(albums, scan, options);
}
