#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "images/cue_sheet.h"

struct CueParseOptions {
  std::string forcedEncoding;         // iconv name; empty: detect the sheet's encoding
  std::filesystem::path cueFolder;    // where its FILE names are looked for; empty: nowhere
};

// A parsed sheet and the encoding its text was read in, or why it was refused.
struct CueParseResult {
  CueSheet sheet;
  std::string encoding;  // iconv name ("UTF-8", "GB18030", "BIG5", "UTF-16LE"...)
  std::string error;     // empty on success, else a message that names the sheet's line
  std::vector<std::string> notices;  // what was dropped rather than refused, each naming its line

  bool Ok() const { return error.empty(); }
};

// Reads a cue sheet from its bytes. The text is decoded as DecodeText does,
// with the FILE names that exist in cueFolder deciding between decodings.
// Checks the sheet on its own; whether its times fit the audio is for the
// caller who knows the audio's length. A data track whose data is absent
// (no FILE, an .iso file, or a file not in cueFolder) before the first audio
// track or after the last is left out.
CueParseResult ParseCueSheet(std::string_view bytes, const CueParseOptions& options = {});
