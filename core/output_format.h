#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/conversion_input.h"
#include "core/encoding_run.h"
#include "core/track_job.h"

// What preparing a format for a run gives: the run's OnTrackDone hook, an
// encoder of its own that holds the job list, or the encoder module that
// could not be loaded (then nothing starts).
struct FormatSetup {
  std::function<void(int track, int unused)> encodeTrack;
  std::string missingModule;
};

// Makes a format's encoder for one run of this job list.
using FormatPreparer = std::function<FormatSetup(const CTrackJob& job, EncodingRun& run)>;

// One output format as Start and the front ends know it. The encoders give
// the table of every format (encoders/format_setup.h); core only reads it,
// so adding a format is adding a row there.
struct OutputFormatRow {
  OutputFormat format;
  const char* cliName;              // velbrin-rip's --format value
  const char* extension;            // of its output files, dot included
  // The folder in the album's that takes its files when another format of
  // the same run writes the same extension; null: it never steps aside.
  const char* apartFolder;
  FormatPreparer prepare;
};

// Rows in the order the front ends offer them.
using FormatTable = std::span<const OutputFormatRow>;

// The rows of a table with every format prepared by prepare(format) instead:
// for a caller that stands in for the encoders (a test, a benchmark).
std::vector<OutputFormatRow> PreparedBy(
    FormatTable formats, const std::function<FormatSetup(OutputFormat, const CTrackJob&, EncodingRun&)>& prepare);
