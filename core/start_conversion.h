#pragma once

#include <string>
#include <vector>

#include "core/conversion_input.h"
#include "core/file_name_template.h"
#include "core/lyrics_request.h"
#include "core/output_format.h"
#include "core/path_limits.h"
#include "core/track_failure.h"

// The output file of a title, "<save>/<album>/<title><extension>"; empty when
// the title cannot name a file in the album folder or the path does not fit.
// The album may be followed by a folder inside it ("<album>/手机MP3").
std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension);

// Why OutputPath gives no path for these: NameNotAllowed (the title cannot
// name a file) or NameTooLong; None when it gives one.
TrackFailure OutputPathFailure(const std::string& savePath, const std::string& albumName, const std::string& title,
                               const std::string& extension);

// Where a track with unreadable sectors goes instead of its output path:
// "<title> (有错误)<extension>"; empty when that name does not fit.
std::string DamagedCopyPath(const std::string& outputPath);

// One format's part of a conversion: its row of the table, the folder its
// files go in (the album's, or one inside it) and its job list.
struct PlannedOutput {
  const OutputFormatRow* format = nullptr;
  std::string folder;
  CTrackJob job;
};

// What a conversion will do, decided before anything runs: each format's
// output, the tracks that fail without being read, the lyrics records when
// lyrics were asked for; or why it must not start.
struct ConversionPlan {
  std::string refusal;  // for a message box; empty when the conversion may start
  std::vector<PlannedOutput> outputs;  // in the input's order of formats
  std::vector<TrackFailure> knownFailures;  // index track - 1
  LyricsBlock lyrics;
};

// The refusal when the format's encoder module cannot be loaded.
std::string MissingModuleMessage(const std::string& missingModule);

// Checks the input and makes the plan; starts nothing and writes nothing.
ConversionPlan PlanConversion(const ConversionInput& input, FormatTable formats);

// The album folder of the input, one level, and each output's folder in it,
// when they are not there; a failure is left to each track's encoder to meet.
void CreateOutputFolders(const ConversionInput& input, const ConversionPlan& plan);

// The file a run left of a track, as the summary and the log name it: its
// output path, or the damaged copy that a track read with silenced sectors
// went to (a drive's; an image's writes none). A damaged copy already there
// before the run is never replaced: then the text says that copy is an
// earlier one and nothing new was written.
std::string WrittenTrackFile(const std::string& outputPath, bool silenced, bool copyWasThere);
