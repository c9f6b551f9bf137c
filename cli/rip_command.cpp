#include "cli/rip_command.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cli/progress_printer.h"
#include "cli/track_list.h"
#include "core/cd_drive.h"
#include "core/disc_text_prefill.h"
#include "core/drive_messages.h"
#include "core/rip_worker.h"
#include "encoders/format_setup.h"
#include "images/text_decoder.h"
#include "lyrics/lyrics_thread.h"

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
  input.mp3Checked = options.format == OutputFormat::Mp3;
  input.phoneMp3Checked = options.format == OutputFormat::PhoneMp3;
  input.flacChecked = options.format == OutputFormat::Flac;
  input.apeChecked = options.format == OutputFormat::Ape;
  input.savePath = options.savePath;
  input.albumName = options.albumName;
  input.lyricsChecked = options.lyrics;
  input.trackCount = trackCount;
  input.tracks = std::move(tracks);
  return input;
}

// Opens the drive or image; its track count, 0 after saying why nothing can
// be ripped.
int OpenDisc(const std::string& device) {
  CCdDrive& drive = CCdDrive::GetInstance();
  int trackCount = 0;
  if (drive.Open(device, trackCount) == CCdDrive::OPEN_FAILED || trackCount == 0) {
    const std::string why = drive.GetOpenError();
    Say(device + ": " + (why.empty() ? std::string(kNoDiscMessage) : why));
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

bool WasWritten(const CTrackJob* job, int track) {
  return ProgressPrinter::StateOf(track) == ProgressPrinter::TrackState::Done && job != nullptr &&
         IsFile(job->GetPath(track));
}

const char* StatusWord(const CTrackJob* job, int track) {
  const bool ripped = ProgressPrinter::StateOf(track) == ProgressPrinter::TrackState::Done;
  return job == nullptr && ripped ? "ripped" : "failed";
}

// Lyrics failures are quiet, as in the dialog; the summary only says which
// lyrics files are there.
void PrintLyricsFile(const LyricsBlock& lyrics, int track) {
  if (!lyrics) return;
  const std::string path = lyrics->at(static_cast<std::size_t>(track - 1)).path;
  std::printf("    lyrics  %s\n", IsFile(path) ? path.c_str() : "none found");
}

// One line per track on standard output; true when every track was written.
bool PrintSummary(const CTrackJob* job, int trackCount, const LyricsBlock& lyrics) {
  if (job == nullptr) Say("this build has no encoder for the format: the tracks were only ripped");
  bool allWritten = true;
  for (int track = 1; track <= trackCount; ++track) {
    const bool written = WasWritten(job, track);
    allWritten = allWritten && written;
    const std::string path = job != nullptr && !job->GetPath(track).empty() ? job->GetPath(track) : "-";
    std::printf("%2d  %-6s  %s\n", track, written ? "done" : StatusWord(job, track), path.c_str());
    PrintLyricsFile(lyrics, track);
  }
  return allWritten;
}

int Convert(RipOptions options) {
  const int trackCount = OpenDisc(options.device);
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

  ProgressPrinter::Begin(trackCount, stderr, ::isatty(STDERR_FILENO) != 0);
  RipHooks.OnProgress = ProgressPrinter::OnProgress;
  CTrackJob* job = nullptr;
  const StartResult result =
      StartConversion(InputOf(options, trackCount, std::move(list.tracks)), [&job](OutputFormat format) {
        FormatSetup setup = PrepareFormat(format);
        job = setup.job;
        return setup;
      });
  if (!result.started) {
    Say(result.message);
    return EXIT_REFUSED;
  }
  // The dialog lets its lyrics threads run on; a process that ends here
  // would cut them off, so they are waited for, each within its time-outs.
  const std::shared_ptr<LyricsBatch> lyrics =
      result.lyrics ? StartLyricsDownloads(result.lyrics, ConfiguredLyricsServer()) : nullptr;
  WaitForRip();
  if (lyrics) lyrics->Wait();
  return PrintSummary(job, trackCount, result.lyrics) ? EXIT_ALL_WRITTEN : EXIT_TRACK_FAILED;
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
    case RipOptions::Action::Rip:
      return Convert(options);
  }
  return EXIT_REFUSED;
}
