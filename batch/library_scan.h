#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "batch/album_job.h"

// What a scan of folders found: one job per album image, and what it would
// not guess about, each naming its files.
struct LibraryScan {
  std::vector<AlbumJob> jobs;  // in path order
  std::vector<std::string> problems;
};

// Walks the folders recursively (leaving out `skip`, where the output goes):
// a cue sheet with the audio it names is a job, and so is an audio file
// with its own sheet that no sheet names. A sheet whose audio is missing,
// or several sheets naming one audio file, is a problem. A file among the
// roots is taken as it is: a sheet, or audio that may carry its own.
LibraryScan ScanLibrary(const std::vector<std::filesystem::path>& roots, const std::filesystem::path& skip);
