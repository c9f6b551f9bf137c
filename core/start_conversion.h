#pragma once

#include <string>
#include <vector>

#include "core/conversion_input.h"
#include "core/lyrics_request.h"
#include "core/output_format.h"
#include "core/path_limits.h"
#include "core/track_failure.h"

// A text as it names a file or folder: '/' cannot, so it becomes the
// full-width '／' that reads the same. Tags keep the text itself.
std::string FileNameSafeText(const std::string& text);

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

// What a conversion will do, decided before anything runs: the format's
// row of the table, the job list, the tracks that fail without
// being read, the lyrics records when lyrics were asked for; or why it must
// not start.
struct ConversionPlan {
  std::string refusal;  // for a message box; empty when the conversion may start
  const OutputFormatRow* format = nullptr;
  CTrackJob job;
  std::vector<TrackFailure> knownFailures;  // index track - 1
  LyricsBlock lyrics;
};

// The refusal when the format's encoder module cannot be loaded.
std::string MissingModuleMessage(const std::string& missingModule);

// Checks the input and makes the plan; starts nothing and writes nothing.
ConversionPlan PlanConversion(const ConversionInput& input, FormatTable formats);

// The album folder of the input, one level, when it is not there; a failure
// is left to each track's encoder to meet.
void CreateAlbumFolder(const ConversionInput& input);

// The file a run left of a track, as the summary and the log name it: its
// output path, or the damaged copy that a track read with silenced sectors
// went to (a drive's; an image's writes none). A damaged copy already there
// before the run is never replaced: then the text says that copy is an
// earlier one and nothing new was written.
std::string WrittenTrackFile(const std::string& outputPath, bool silenced, bool copyWasThere);
