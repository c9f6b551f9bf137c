#pragma once

#include <string>

#include "core/conversion_input.h"
#include "core/lyrics_request.h"
#include "core/output_format.h"

struct StartResult {
  bool started = false;
  std::string message;  // for a message box when nothing started
  OutputFormat format = OutputFormat::Mp3;
  const CTrackJob* job = nullptr;  // the filled job list, while the format keeps it
  LyricsBlock lyrics;   // the records to download, when lyrics were asked for
};

// Paths are built into buffers of this size, terminator included.
constexpr std::size_t kMaxPathBytes = 260;

// The output file of a title, "<save>/<album>/<title><extension>"; empty when
// the title cannot name a file in the album folder or the path does not fit.
std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension);

// The Start button's work short of the widgets: checks the input, prepares
// the first ticked format of the table, creates the album folder, fills the
// job list and starts the rip worker.
StartResult StartConversion(const ConversionInput& input, FormatTable formats);
