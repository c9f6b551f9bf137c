#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/start_conversion.h"
#include "metadata/chinese_script_converter.h"

// What the command line asked for. Options the dialog would leave empty
// (format, save folder, album) may be missing here too: the Start checks
// refuse them with the dialog's own messages.
struct RipOptions {
  enum class Action { Rip, ListTracks, ListReleases, Verify, ListDrives, FindOffset, Help, Version };
  Action action = Action::Rip;
  std::string device;
  std::vector<OutputFormat> formats;  // --format flac,mp3: each from the one reading
  std::string savePath;
  std::string albumName;
  std::string nameTemplate;  // --name; empty: the title alone
  std::string tracksFile;  // empty: every track keeps the disc's text, else its placeholders
  std::string cueEncoding;  // iconv name overriding the detected encoding of the disc's text
  bool lyrics = false;
  std::optional<int> offset;  // the drive's read offset in samples, over the stored one
  bool testAndCopy = false;
  bool accurateRip = true;  // look the disc up in the AccurateRip database
  bool ctdb = true;         // and in the CUETools database
  bool deEmphasis = false;  // undo the pre-emphasis of flagged tracks
  bool image = false;       // the whole disc as one file with its cue sheet
  int jobs = 0;  // tracks encoded at once; 0: one per processor core
  std::string coverFile;  // empty: a cover picture found beside an album image, if any
  TagMode tagMode = TagMode::Full;
  // Look the disc up (MusicBrainz, then GnuDB); none: for a drive, and for an
  // image whose text names no track.
  std::optional<bool> discLookup;
  std::optional<int> releaseNumber;  // --release N: the Nth of --list-releases
  std::string releaseId;             // --release-id: the release of that id
  std::optional<ScriptConversion> convertText;
  std::string gnudbEmail;  // empty: the one kept in the settings
};

struct ParsedOptions {
  RipOptions options;
  std::string error;  // set when the arguments make no sense
};

// Parses the arguments after the program name. Values follow their option
// as the next argument or after '='.
ParsedOptions ParseRipOptions(const std::vector<std::string>& args);

std::string RipUsage();

// The format a --format value names, and the names ("mp3|phone-mp3|...").
std::optional<OutputFormat> FormatNamed(const std::string& name);
std::string FormatNames(const std::string& separator);
