#include "batch/library_scan.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "images/cue_file_resolver.h"
#include "images/cue_parser.h"
#include "images/disc_number_in_name.h"
#include "images/embedded_cue_sheet.h"
#include "images/image_opening.h"
#include "language/translated.h"

namespace fs = std::filesystem;

namespace {

// Sheets are small; a file this large is no sheet.
constexpr std::uintmax_t kLargestSheetBytes = 1 << 20;

std::string ReadSheetBytes(const fs::path& path) {
  std::error_code error;
  if (fs::file_size(path, error) > kLargestSheetBytes || error) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "REM DISCNUMBER 2": ASCII in every encoding a sheet comes in but UTF-16.
int RemDiscNumber(const std::string& bytes) {
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string rem;
    std::string key;
    int number = 0;
    if (words >> rem >> key >> number && rem == "REM" && key == "DISCNUMBER" && number > 0) return number;
  }
  return 0;
}

// A disc of a set: the sheet says so, else its name, else its folder's.
int DiscNumberOf(const fs::path& image, const std::string& sheetBytes) {
  if (const int number = RemDiscNumber(sheetBytes)) return number;
  if (const int number = DiscNumberInName(image.stem().string())) return number;
  return DiscNumberInName(image.parent_path().filename().string());
}

AlbumJob JobOf(const fs::path& image, std::vector<fs::path> audio, const fs::path& root, const CueSheet& sheet,
               const std::string& sheetBytes) {
  return {image, std::move(audio), root, sheet.disc.title, sheet.disc.performer, DiscNumberOf(image, sheetBytes)};
}

struct Found {
  fs::path root;
  std::vector<fs::path> sheets;
  std::vector<fs::path> audio;
};

Found Walk(const fs::path& root, const fs::path& skip, std::vector<std::string>& problems) {
  Found found{root, {}, {}};
  std::error_code error;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  if (error) problems.push_back(Substituted(Translated("BatchLibrary", "%1：无法读取（%2）"), {root.string(), error.message()}));
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code ignored;
    if (!skip.empty() && it->is_directory(ignored) && fs::equivalent(it->path(), skip, ignored)) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ignored)) continue;
    if (IsCueSheetName(it->path())) found.sheets.push_back(it->path());
    else if (IsAudioFileName(it->path())) found.audio.push_back(it->path());
  }
  std::sort(found.sheets.begin(), found.sheets.end());
  std::sort(found.audio.begin(), found.audio.end());
  return found;
}

// A file given itself rather than its folder: a sheet, or an audio file
// that may carry its own.
Found Single(const fs::path& file) {
  Found found{file.parent_path(), {}, {}};
  if (IsCueSheetName(file)) found.sheets.push_back(file);
  else if (IsAudioFileName(file)) found.audio.push_back(file);
  return found;
}

class Scanner {
 public:
  explicit Scanner(LibraryScan& scan) : m_scan(scan) {}

  void AddSheets(const Found& found) {
    for (const fs::path& sheet : found.sheets) AddSheet(sheet, found.root);
  }

  // Audio no sheet names is an image only when it carries its own sheet.
  void AddEmbedded(const Found& found) {
    for (const fs::path& audio : found.audio) {
      if (m_claims.contains(fs::weakly_canonical(audio))) continue;
      const EmbeddedCueSheet embedded = ReadEmbeddedCueSheet(audio);
      if (embedded.kind == EmbeddedCueSheet::Kind::None) continue;
      CueSheet sheet = embedded.sheet;
      if (embedded.kind == EmbeddedCueSheet::Kind::Text) sheet = ParseCueSheet(embedded.text).sheet;
      m_scan.jobs.push_back(JobOf(audio, {audio}, found.root, sheet, embedded.text));
    }
  }

  // Several sheets naming one audio file: none of them is guessed.
  void DropSharedAudio() {
    std::vector<fs::path> refused;
    for (const auto& [audio, sheets] : m_claims) {
      if (sheets.size() < 2) continue;
      std::string names;
      for (const fs::path& sheet : sheets) names += (names.empty() ? std::string() : Translated("BatchLibrary", "、")) + sheet.string();
      m_scan.problems.push_back(Substituted(Translated("BatchLibrary", "%1：有多个 CUE 文件指向它（%2）"), {audio.string(), names}));
      refused.insert(refused.end(), sheets.begin(), sheets.end());
    }
    std::erase_if(m_scan.jobs, [&refused](const AlbumJob& job) {
      return std::find(refused.begin(), refused.end(), job.image) != refused.end();
    });
  }

 private:
  void AddSheet(const fs::path& path, const fs::path& root) {
    const std::string bytes = ReadSheetBytes(path);
    const CueParseResult parsed = ParseCueSheet(bytes, {{}, path.parent_path()});
    if (!parsed.Ok()) {
      m_scan.problems.push_back(Substituted(Translated("LibraryScan", "%1：%2"), {path.string(), parsed.error}));
      return;
    }
    const ResolvedCueFiles files = ResolveCueFiles(path.parent_path(), path.filename().string(), parsed.sheet.files);
    if (!files.Ok()) {
      m_scan.problems.push_back(Substituted(Translated("LibraryScan", "%1：%2"), {path.string(), files.error}));
      return;
    }
    for (const fs::path& audio : files.paths) m_claims[fs::weakly_canonical(audio)].push_back(path);
    m_scan.jobs.push_back(JobOf(path, files.paths, root, parsed.sheet, bytes));
  }

  LibraryScan& m_scan;
  std::map<fs::path, std::vector<fs::path>> m_claims;  // audio, and the sheets naming it
};

}  // namespace

LibraryScan ScanLibrary(const std::vector<fs::path>& roots, const fs::path& skip) {
  LibraryScan scan;
  std::vector<Found> found;
  // Absolute and without a trailing '/', so a root always has a name.
  for (const fs::path& given : roots) {
    const fs::path root = fs::weakly_canonical(fs::absolute(given));
    std::error_code error;
    found.push_back(fs::is_regular_file(root, error) ? Single(root) : Walk(root, skip, scan.problems));
  }
  Scanner scanner(scan);
  // Every sheet first: an audio file is an image of its own only when none names it.
  for (const Found& folder : found) scanner.AddSheets(folder);
  for (const Found& folder : found) scanner.AddEmbedded(folder);
  scanner.DropSharedAudio();
  return scan;
}
