#include "images/cue_file_resolver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>

#include "images/cue_line.h"
#include "language/translated.h"

namespace fs = std::filesystem;

namespace {

// Extensions of the audio an album image is found in, lossless first.
constexpr std::array<std::string_view, 12> kAudioExtensions = {
    ".flac", ".ape", ".wav", ".wv", ".tta", ".aiff", ".aif", ".bin", ".mp3", ".ogg", ".m4a", ".opus"};

// Folds only A to Z and leaves other bytes alone, so UTF-8 names stay intact but accented letters
// still have to match exactly.
std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

bool IsAudioExtension(const fs::path& path) {
  const std::string extension = AsciiLower(path.extension().string());
  return std::find(kAudioExtensions.begin(), kAudioExtensions.end(), extension) != kAudioExtensions.end();
}

// A folder that cannot be listed gives an empty list and no exception; callers then see it as a
// file not found.
std::vector<fs::path> RegularFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting makes the first match the same on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// The last component of a name that may be written with '\' or '/'.
std::string LastComponent(const std::string& name) {
  // Either separator counts, so "C:\Music\CD1.wav" gives "CD1.wav". A name ending in a separator
  // gives an empty string, which callers must check for.
  const std::size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The exact pass covers all files before case is ignored, so "CD1.wav" is preferred to "cd1.wav"
// where both exist.
std::optional<fs::path> FindByName(const std::vector<fs::path>& files, const std::string& wanted) {
  for (const fs::path& file : files) {
    if (file.filename().string() == wanted) return file;
  }
  const std::string lowered = AsciiLower(wanted);
  for (const fs::path& file : files) {
    if (AsciiLower(file.filename().string()) == lowered) return file;
  }
  return std::nullopt;
}

// stem: in lower case.
std::optional<fs::path> FindByStem(const std::vector<fs::path>& files, const std::string& stem) {
  // Extensions form the outer loop so that their order decides: with CD1.ape and CD1.flac present,
  // CD1.flac wins although it sorts later.
  for (std::string_view extension : kAudioExtensions) {
    for (const fs::path& file : files) {
      if (AsciiLower(file.stem().string()) == stem && AsciiLower(file.extension().string()) == extension) return file;
    }
  }
  return std::nullopt;
}

std::string NotFoundMessage(const fs::path& cueFolder, const std::string& name) {
  return Substituted(Translated("AlbumImage", "找不到CUE所指的音频文件：%1"), {(cueFolder / LastComponent(name)).string()});
}

std::vector<fs::path> AudioFiles(const fs::path& folder) {
  std::vector<fs::path> audio = RegularFiles(folder);
  std::erase_if(audio, [](const fs::path& path) { return !IsAudioExtension(path); });
  return audio;
}

// The audio file named like the sheet: "CD1.cue" and "CD1.flac", or
// "CDImage.ape.cue" and "CDImage.ape".
std::optional<fs::path> NamedLikeTheSheet(const std::vector<fs::path>& audio, const std::string& sheetName) {
  // Only the last extension is dropped, so the stem may itself be a full file name; that is tried
  // before any extension is added.
  const std::string stem = AsciiLower(fs::path(sheetName).stem().string());
  if (stem.empty()) return std::nullopt;
  for (const fs::path& file : audio) {
    if (AsciiLower(file.filename().string()) == stem) return file;
  }
  return FindByStem(audio, stem);
}

// The file a sheet of one FILE means when its name is not found: the one
// named like the sheet, else the only audio file of the folder.
std::optional<fs::path> StandIn(const fs::path& cueFolder, const std::string& sheetName) {
  const std::vector<fs::path> audio = AudioFiles(cueFolder);
  if (auto named = NamedLikeTheSheet(audio, sheetName)) return named;
  // With two or more candidates the choice would be a guess, so none is made.
  if (audio.size() == 1) return audio.front();
  return std::nullopt;
}

}  // namespace

ResolvedCueFile FindCueFile(const fs::path& cueFolder, const std::string& name) {
  const std::string wanted = LastComponent(name);
  if (!wanted.empty()) {
    const std::vector<fs::path> files = RegularFiles(cueFolder);
    if (auto found = FindByName(files, wanted)) return {*found, {}};
    // Reached only when no name matched: "CD1.wav" is reduced to "cd1" and can find CD1.flac.
    if (auto found = FindByStem(files, AsciiLower(fs::path(wanted).stem().string()))) return {*found, {}};
  }
  return {{}, NotFoundMessage(cueFolder, name)};
}

bool HasCueDataFile(const fs::path& cueFolder, const std::string& name) {
  const std::string wanted = LastComponent(name);
  return !wanted.empty() && FindByName(RegularFiles(cueFolder), wanted).has_value();
}

ResolvedCueFiles ResolveCueFiles(const fs::path& cueFolder, const std::string& sheetName,
                                 const std::vector<CueFile>& files) {
  ResolvedCueFiles resolved;
  for (const CueFile& file : files) {
    ResolvedCueFile found = FindCueFile(cueFolder, file.name);
    if (!found.Ok() && files.size() == 1) {
      if (auto standIn = StandIn(cueFolder, sheetName)) found = {*standIn, {}};
    }
    // Paths found so far are dropped, so a failed result never holds a partial list. A sheetLine
    // of 0 leaves the message without a line number.
    if (!found.Ok()) return {{}, file.sheetLine > 0 ? CueLineMessage(file.sheetLine, found.error) : found.error};
    resolved.paths.push_back(found.path);
  }
  return resolved;
}
