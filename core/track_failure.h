#pragma once

#include <string>

// Why a track was not written. Travels beside PROGRESS_TRACK_FAILED so the
// grid and velbrin-rip can tell a scratched disc from a full disk.
enum class TrackFailure {
  None,
  UnreadableSectors,  // sectors stayed unreadable after retries (kept as silence)
  TempFileWrite,      // the temporary WAV file could not be created or written
  TempFolderFull,     // the temporary folder had no room for the WAV file
  OutputFile,         // the output file could not be created, written or put in place
  EncoderFailed,      // the encoder refused the audio or failed on it
  TagNotWritten,
  DiskFull,
  NameNotAllowed,     // the title cannot name a file in the album folder
  NameTooLong,        // the file's name or path passes what Linux allows
  TooLong,            // the track's WAV would pass the 4 GiB a WAV file can hold
  Stopped,            // the conversion was interrupted before the track was complete
  ImageIncomplete,    // the disc image it belongs to lacks another track, which failed
};

// The short text of a reason, as the grid shows it after "失败：".
std::string TrackFailureText(TrackFailure reason);
