/*
 * Turns the arguments of a batch into its options or one error message. A reader walks the
 * arguments once: flags without a value come from a table, while the other options take theirs
 * from after an '=' or from the next argument. The first error ends the walk, and what is required
 * is checked only after a walk without errors, so options may come in any order. The options
 * returned beside an error may be half filled.
 */
#include "cli/batch_options.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "cli/rip_options.h"
#include "language/translated.h"

namespace {

// More threads than this would only share the same cores.
constexpr int kMostThreads = 64;

// The options that take no value.
const std::map<std::string, void (*)(BatchOptions&)> kFlags = {
    {"--dry-run", [](BatchOptions& o) { o.dryRun = true; }},
    {"--no-accuraterip", [](BatchOptions& o) { o.accurateRip = false; }},
    {"--no-ctdb", [](BatchOptions& o) { o.ctdb = false; }},
    {"--no-lookups", [](BatchOptions& o) { o.accurateRip = o.ctdb = false; }},
    {"--no-lookup", [](BatchOptions& o) { o.discLookup = false; }},
};

// Reads one argument list once. It keeps a reference to the arguments, so they must outlive it, as
// they do in ParseBatchOptions, where the reader is a temporary.
class BatchArgumentReader {
 public:
  explicit BatchArgumentReader(const std::vector<std::string>& args) : m_args(args) {}

  ParsedBatchOptions Read() {
    while (m_next < m_args.size() && m_result.error.empty()) ReadOption(m_args[m_next++]);
    if (!m_result.error.empty()) return m_result;
    const BatchOptions& options = m_result.options;
    if (options.folders.empty()) Fail(Translated("BatchOptions", "--batch needs at least one folder"));
    else if (options.savePath.empty()) Fail(Translated("BatchOptions", "--save is required"));
    else if (!options.format) Fail(Substituted(Translated("BatchOptions", "--format is required (%1)"), {FormatNames(", ")}));
    return m_result;
  }

 private:
  void ReadOption(std::string name) {
    BatchOptions& options = m_result.options;
    // Folders are appended, so a second --batch adds to the first. In "--batch a b --save out" the
    // inner loop takes a and b and leaves --save for the next call.
    if (name == "--batch") {
      while (m_next < m_args.size() && !m_args[m_next].starts_with("--")) options.folders.push_back(m_args[m_next++]);
      return;
    }
    if (const auto flag = kFlags.find(name); flag != kFlags.end()) {
      flag->second(options);
      return;
    }
    std::optional<std::string> value;
    // The split is at the first '=', so "--save=a=b" gives the name --save and the value "a=b". A
    // flag written as "--dry-run=yes" misses the table above and is refused below as an unknown
    // option.
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    } else if (m_next < m_args.size()) {
      value = m_args[m_next++];
    }
    // The name is judged before the value, so an unknown option at the end of the arguments is
    // called unknown and not short of a value.
    if (!IsValueOption(name)) return Fail(Substituted(Translated("BatchOptions", "unknown option '%1' with --batch"), {name}));
    if (!value) return Fail(Substituted(Translated("RipOptions", "%1 needs a value"), {name}));
    ReadValue(name, *value);
  }

  static bool IsValueOption(const std::string& name) {
    return name == "--save" || name == "--format" || name == "--layout" || name == "--jobs" || name == "--tags";
  }

  // The last branch takes whatever is not named before it, so a name added to IsValueOption needs
  // a branch here or its value is read as a number of jobs.
  void ReadValue(const std::string& name, const std::string& value) {
    BatchOptions& options = m_result.options;
    if (name == "--save") {
      options.savePath = value;
    } else if (name == "--format") {
      options.format = FormatNamed(value);
      if (!options.format) Fail(Substituted(Translated("RipOptions", "unknown format '%1' (%2)"), {value, FormatNames(", ")}));
      // After an unknown name the format is empty and equals no value, so this check leaves the
      // error set above alone.
      if (options.format == OutputFormat::Wav) Fail(Translated("BatchOptions", "--batch writes a file per track; wav is for --image only"));
    } else if (name == "--layout") {
      const std::optional<AlbumLayout> layout = AlbumLayoutNamed(value);
      if (!layout) return Fail(Substituted(Translated("BatchOptions", "unknown layout '%1' (artist-album, mirror)"), {value}));
      options.layout = *layout;
    } else if (name == "--tags") {
      if (value != "full" && value != "id3v1") return Fail(Substituted(Translated("RipOptions", "unknown tag mode '%1' (id3v1, full)"), {value}));
      options.tagMode = value == "full" ? TagMode::Full : TagMode::Id3v1Only;
    } else {
      ReadJobs(value);
    }
  }

  // from_chars stops at the first character that is no digit, so "8x" parses as 8 but leaves end
  // short of the text's end and is refused. So are an empty value, 0, 65 and a number too large
  // for an int.
  void ReadJobs(const std::string& value) {
    int jobs = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
    if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMostThreads) {
      return Fail(Substituted(Translated("RipOptions", "--jobs needs a number from 1 to %1"), {std::to_string(kMostThreads)}));
    }
    m_result.options.jobs = jobs;
  }

  void Fail(std::string message) { m_result.error = std::move(message); }

  const std::vector<std::string>& m_args;
  std::size_t m_next = 0;
  ParsedBatchOptions m_result;
};

}  // namespace

// The position does not matter: "--save out --batch a" is a batch too.
bool IsBatchCommand(const std::vector<std::string>& args) {
  return std::find(args.begin(), args.end(), "--batch") != args.end();
}

ParsedBatchOptions ParseBatchOptions(const std::vector<std::string>& args) { return BatchArgumentReader(args).Read(); }

std::string BatchUsage() {
  return Substituted(Translated("BatchOptions",
         "Usage: velbrin-rip --batch DIR... --save OUT --format %1\n"
         "                   [--layout artist-album|mirror] [--jobs N] [--dry-run]\n"
         "                   [--tags id3v1|full] [--no-accuraterip] [--no-ctdb] [--no-lookups]\n"
         "                   [--no-lookup]\n"
         "\n"
         "Converts every album image found under the folders (a cue sheet with its\n"
         "audio, or an audio file with its own sheet), each into its own folder:\n"
         "OUT/<album artist> - <album>/ (a disc of a set in CD<n>/ below it), or\n"
         "with --layout mirror the source's folders under OUT. A folder holding a\n"
         "manifest that matches its source and settings is skipped; one whose source\n"
         "or settings changed is converted again. --jobs is the number of threads\n"
         "all albums' encoders share (default: one per processor core). --dry-run\n"
         "prints the albums and problems found and writes nothing. The summary is\n"
         "printed and written to OUT/velbrin-batch.log. Each album is checked\n"
         "against AccurateRip and the CUETools database (--no-accuraterip, --no-ctdb,\n"
         "--no-lookups for neither), and one whose sheet names no track is looked up\n"
         "in MusicBrainz and GnuDB, a release found alone filling its tags\n"
         "(--no-lookup: not). All albums ask each service in turn, at its pace.\n"
         "\n"
         "Exit status: 0 every album done or skipped, 1 some album failed or a\n"
         "problem was found, 2 bad arguments or two albums for one folder.\n"),
      {FormatNames("|")});
}
