#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/conversion_input.h"
#include "core/track_job.h"

enum class OutputFormat { Mp3, PhoneMp3, Flac, Ape };

// What preparing a format gives: the job list to fill, or the encoder module
// that could not be loaded (then nothing starts).
struct FormatSetup {
  CTrackJob* job = nullptr;
  std::string missingModule;
};

// One output format as Start and the front ends know it. The encoders give
// the table of every format (encoders/format_setup.h); core only reads it,
// so adding a format is adding a row there.
struct OutputFormatRow {
  OutputFormat format;
  bool ConversionInput::*checkBox;  // the dialog's box that asks for it
  const char* cliName;              // velbrin-rip's --format value
  const char* extension;            // of its output files, dot included
  // Installs the format's hooks and progress slot and hands back its job list.
  std::function<FormatSetup()> prepare;
};

// Rows in the order in which Start picks the first ticked box.
using FormatTable = std::span<const OutputFormatRow>;

// The rows of a table with every format prepared by prepare(format) instead:
// for a caller that stands in for the encoders (a test, a benchmark).
std::vector<OutputFormatRow> PreparedBy(FormatTable formats, const std::function<FormatSetup(OutputFormat)>& prepare);
