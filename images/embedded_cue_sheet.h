#pragma once

#include <filesystem>
#include <string>

#include "images/cue_sheet.h"

// The cue sheet an album image carries inside its one audio file: a FLAC
// file's "CUESHEET" comment or CUESHEET block, an APE file's "Cuesheet"
// APEv2 item. A text sheet is preferred, as only it holds titles.
struct EmbeddedCueSheet {
  enum class Kind { None, Text, Block } kind = Kind::None;
  std::string text;  // Kind::Text: the sheet's bytes, for the cue parser
  CueSheet sheet;    // Kind::Block: the FLAC block's tracks and index points
  std::string error;  // a block that is there but unusable
};

EmbeddedCueSheet ReadEmbeddedCueSheet(const std::filesystem::path& audio);
