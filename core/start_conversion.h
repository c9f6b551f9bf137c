#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/lyrics_request.h"
#include "core/track_job.h"

enum class OutputFormat { Mp3, PhoneMp3, Flac, Ape };

// What the Start button reads from the dialog. Texts are UTF-8.
struct ConversionInput {
  bool mp3Checked = false;       // box 1001
  bool flacChecked = false;      // box 1002
  bool apeChecked = false;       // box 1003
  bool phoneMp3Checked = false;  // box 1004
  std::string savePath;
  std::string albumName;
  bool lyricsChecked = false;
  int trackCount = 0;
  struct Track {
    std::string title;
    std::string singer;
  };
  std::vector<Track> tracks;  // grid row n at index n-1
};

// What preparing a format gives: the job list to fill, or the encoder module
// that could not be loaded (then nothing starts).
struct FormatSetup {
  CTrackJob* job = nullptr;
  std::string missingModule;
};

// Installs a format's hooks and progress slot and hands back its job list.
using FormatPreparer = std::function<FormatSetup(OutputFormat)>;

struct StartResult {
  bool started = false;
  std::string message;  // for a message box when nothing started
  OutputFormat format = OutputFormat::Mp3;
  LyricsBlock lyrics;   // the records to download, when lyrics were asked for
};

// Paths are built into buffers of this size, terminator included.
constexpr std::size_t kMaxPathBytes = 260;

// The output file of a title, "<save>/<album>/<title><extension>"; empty when
// the title cannot name a file in the album folder or the path does not fit.
std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension);

// The Start button's work short of the widgets: checks the input, prepares
// the first ticked format, creates the album folder, fills the job list and
// starts the rip worker.
StartResult StartConversion(const ConversionInput& input, const FormatPreparer& prepareFormat);
