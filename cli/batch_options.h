#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/album_layout.h"
#include "core/album_tags.h"
#include "core/conversion_input.h"

// What `velbrin-rip --batch` was asked for.
struct BatchOptions {
  std::vector<std::string> folders;
  std::string savePath;
  std::optional<OutputFormat> format;
  AlbumLayout layout = AlbumLayout::ArtistAlbum;
  int jobs = 0;  // threads for all the albums' encoders; 0: one per processor core
  bool dryRun = false;
  bool accurateRip = true;
  bool ctdb = true;
  bool discLookup = true;  // albums whose sheets name no track are looked up
  TagMode tagMode = TagMode::Full;
};

struct ParsedBatchOptions {
  BatchOptions options;
  std::string error;  // set when the arguments make no sense
};

// Whether the arguments ask for a batch: --batch is among them.
bool IsBatchCommand(const std::vector<std::string>& args);

// Parses the arguments after the program name. --batch takes every
// argument after it up to the next option; values follow their option as
// the next argument or after '='.
ParsedBatchOptions ParseBatchOptions(const std::vector<std::string>& args);

std::string BatchUsage();
