#include "images/cue_file_resolver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Extensions of the audio an album image is found in, lossless first.
constexpr std::array<std::string_view, 12> kAudioExtensions = {
    ".flac", ".ape", ".wav", ".wv", ".tta", ".aiff", ".aif", ".bin", ".mp3", ".ogg", ".m4a", ".opus"};

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

bool IsAudioExtension(const fs::path& path) {
  const std::string extension = AsciiLower(path.extension().string());
  return std::find(kAudioExtensions.begin(), kAudioExtensions.end(), extension) != kAudioExtensions.end();
}

std::vector<fs::path> RegularFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The last component of a name that may be written with '\' or '/'.
std::string LastComponent(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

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

std::optional<fs::path> FindByStem(const std::vector<fs::path>& files, const std::string& wanted) {
  const std::string stem = AsciiLower(fs::path(wanted).stem().string());
  for (std::string_view extension : kAudioExtensions) {
    for (const fs::path& file : files) {
      if (AsciiLower(file.stem().string()) == stem && AsciiLower(file.extension().string()) == extension) return file;
    }
  }
  return std::nullopt;
}

std::string NotFoundMessage(const fs::path& cueFolder, const std::string& name) {
  return "找不到CUE所指的音频文件：" + (cueFolder / LastComponent(name)).string();
}

}  // namespace

ResolvedCueFile FindCueFile(const fs::path& cueFolder, const std::string& name) {
  const std::string wanted = LastComponent(name);
  if (!wanted.empty()) {
    const std::vector<fs::path> files = RegularFiles(cueFolder);
    if (auto found = FindByName(files, wanted)) return {*found, {}};
    if (auto found = FindByStem(files, wanted)) return {*found, {}};
  }
  return {{}, NotFoundMessage(cueFolder, name)};
}

ResolvedCueFiles ResolveCueFiles(const fs::path& cueFolder, const std::vector<CueFile>& files) {
  ResolvedCueFiles resolved;
  for (const CueFile& file : files) {
    ResolvedCueFile found = FindCueFile(cueFolder, file.name);
    if (!found.Ok() && files.size() == 1) {
      std::vector<fs::path> audio = RegularFiles(cueFolder);
      std::erase_if(audio, [](const fs::path& path) { return !IsAudioExtension(path); });
      if (audio.size() == 1) found = {audio.front(), {}};
    }
    if (!found.Ok()) return {{}, found.error};
    resolved.paths.push_back(found.path);
  }
  return resolved;
}
