#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/album_tags.h"
#include "core/conversion_input.h"
#include "core/output_format.h"
#include "core/read_settings.h"
#include "lyrics/lyrics_server.h"
#include "metadata/release.h"

class CCdDrive;
class ThreadBudget;

// Everything one run needs, as a front end gathers it from its controls or
// its options. Texts are UTF-8.
struct ConversionRequest {
  // Each written from the one reading, in this order; none: refused.
  std::vector<OutputFormat> formats;
  std::string savePath;
  std::string albumName;
  std::string nameTemplate;  // core/file_name_template.h; empty: the title alone
  std::vector<ConversionInput::Track> tracks;  // one per track of the drive, row n at index n-1
  // The tag mode and what the disc's text says of the album; the run sets
  // the cover, and the album when it is empty (then albumName).
  AlbumTags albumTags;
  ReadSettings readSettings;  // see RequestReadSettings
  int jobs = 1;               // tracks encoded at once; 0: one per core
  // Shared with other runs: each track's encoding holds one of its slots.
  // None: jobs is the only bound.
  std::shared_ptr<ThreadBudget> threadBudget;
  bool lookUp = true;         // ask the AccurateRip database
  std::string accurateRipUrl;
  bool lookUpCtdb = true;     // ask the CUETools database
  bool deEmphasis = false;    // undo a pre-emphasised track's emphasis before encoding it
  std::string ctdbUrl;
  std::string coverFile;  // the user's choice; empty: the picture found beside an album image
  // The looked-up release the user chose or the lookup found alone; its
  // ids, codes and front cover go into the tags. None: the disc's own text only.
  std::optional<Release> release;
  bool lyrics = false;
  LyricsServer lyricsServer;
  bool verifyOnly = false;  // the disc is read for its checksums alone; nothing is written
  // The whole disc as one file with its cue sheet ("<album>.flac" and
  // "<album>.cue") instead of a file per track; no lyrics are fetched.
  bool imageMode = false;
  std::string tempFolderBase;  // where the run makes its private folder
};

// How a run reads the drive: a drive securely at the offset stored for it,
// an image in a burst at 0, and a verification at 0 whatever it reads (an
// image ripped elsewhere is offset-corrected already).
ReadSettings RequestReadSettings(const CCdDrive& drive, bool verifyOnly);
