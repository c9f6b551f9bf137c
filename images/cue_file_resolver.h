#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "images/cue_sheet.h"

// Where a FILE line's audio is, or a message naming the file looked for.
struct ResolvedCueFile {
  std::filesystem::path path;
  std::string error;

  bool Ok() const { return error.empty(); }
};

// Finds a FILE name in the cue's folder the way users expect it found: the
// name itself (or its last component, for a name written with a Windows
// path), the same name in another letter case, then the same stem with
// another audio extension (.flac .ape .wav .wv .tta ...). Does not guess
// further.
ResolvedCueFile FindCueFile(const std::filesystem::path& cueFolder, const std::string& name);

// Whether a data track's file is in the cue's folder under its own name, in
// any letter case: the same stem with an audio extension is the audio.
bool HasCueDataFile(const std::filesystem::path& cueFolder, const std::string& name);

// Resolves every FILE of a sheet. A sheet of one FILE that FindCueFile does
// not find falls back to the audio file named like the sheet (sheetName,
// the sheet's file name), else to the only audio file in the folder, if
// there is one. Fails with the first file that cannot be found, naming its
// FILE line.
struct ResolvedCueFiles {
  std::vector<std::filesystem::path> paths;  // one per CueSheet::files entry
  std::string error;

  bool Ok() const { return error.empty(); }
};
ResolvedCueFiles ResolveCueFiles(const std::filesystem::path& cueFolder, const std::string& sheetName,
                                 const std::vector<CueFile>& files);
