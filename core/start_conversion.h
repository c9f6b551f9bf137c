#pragma once

#include <string>

#include "core/conversion_input.h"
#include "core/lyrics_request.h"
#include "core/output_format.h"
#include "core/path_limits.h"
#include "core/track_failure.h"

struct StartResult {
  bool started = false;
  std::string message;  // for a message box when nothing started
  OutputFormat format = OutputFormat::Mp3;
  const CTrackJob* job = nullptr;  // the filled job list, while the format keeps it
  LyricsBlock lyrics;   // the records to download, when lyrics were asked for
};

// The output file of a title, "<save>/<album>/<title><extension>"; empty when
// the title cannot name a file in the album folder or the path does not fit.
std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension);

// Why OutputPath gives no path for these: NameNotAllowed (the title cannot
// name a file) or NameTooLong; None when it gives one.
TrackFailure OutputPathFailure(const std::string& savePath, const std::string& albumName, const std::string& title,
                               const std::string& extension);

// Where a track with unreadable sectors goes instead of its output path:
// "<title> (有错误)<extension>"; empty when that name does not fit.
std::string DamagedCopyPath(const std::string& outputPath);

// The file a run left of a track, as the summary and the log name it: its
// output path, or the damaged copy that a track read with silenced sectors
// went to (a drive's; an image's writes none). A damaged copy already there
// before the run is never replaced: then the text says that copy is an
// earlier one and nothing new was written.
std::string WrittenTrackFile(const std::string& outputPath, bool silenced, bool copyWasThere);

// The Start button's work short of the widgets: checks the input, prepares
// the first ticked format of the table, creates the album folder, fills the
// job list and starts the rip worker.
StartResult StartConversion(const ConversionInput& input, FormatTable formats);
