/*
 * Turns the command line's arguments into options or an error text, and builds the usage text.
 * ParseRipOptions runs one ArgumentReader, whose Read splits off an inline value, expands short
 * names and passes each option to ActionOf or ReadRipOption. An error ends that loop before the
 * next argument is read. Checks that weigh several options against each other wait until the loop
 * is over, so they do not depend on the order of the arguments. Format names come from the
 * OutputFormats table, for parsing and messages alike.
 */
#include "cli/rip_options.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/read_settings.h"
#include "encoders/format_setup.h"
#include "language/translated.h"

// Compares the whole name exactly, so case and stray spaces count; the caller turns nullopt into
// the error message.
std::optional<OutputFormat> FormatNamed(const std::string& name) {
  for (const OutputFormatRow& row : OutputFormats()) {
    if (name == row.cliName) return row.format;
  }
  return std::nullopt;
}

// "mp3|phone-mp3|flac|ape", or with another separator.
std::string FormatNames(const std::string& separator) {
  std::string names;
  for (const OutputFormatRow& row : OutputFormats()) names += (names.empty() ? "" : separator) + row.cliName;
  return names;
}

namespace {

// What is wrong with a --name template, as a line of argument error.
std::string NameTemplateError(NameTemplateFault fault) {
  // There is no default branch, so a compiler that warns of unhandled enumerators can point at a
  // fault added later. None leaves the switch and yields the empty text.
  switch (fault) {
    case NameTemplateFault::None: break;
    case NameTemplateFault::Slash: return Translated("RipOptions", "--name cannot hold '/': the files stay in the album folder");
    case NameTemplateFault::DotDot: return Translated("RipOptions", "--name cannot hold '..': the files stay in the album folder");
    case NameTemplateFault::UnknownField:
      return Translated("RipOptions", "--name knows %n (track number), %t (title), %a (singer), %A (album), %d (disc number) and %%");
    case NameTemplateFault::ControlCharacter: return Translated("RipOptions", "--name cannot hold a control character");
  }
  return {};
}

// More encoders than this would only share the same cores.
constexpr int kMostJobs = 64;

// Where each option that takes a value puts it; the format is checked apart.
std::string* ValueTarget(RipOptions& options, const std::string& name) {
  // The pointer leads into the caller's options and lasts only as long as they do. ReadRipOption
  // calls this twice, once to learn whether the name takes a value and once to store it, so a name
  // added here is accepted and stored with no further check.
  if (name == "--device") return &options.device;
  if (name == "--save") return &options.savePath;
  if (name == "--album") return &options.albumName;
  if (name == "--tracks") return &options.tracksFile;
  if (name == "--cue-encoding") return &options.cueEncoding;
  if (name == "--cover") return &options.coverFile;
  if (name == "--release-id") return &options.releaseId;
  if (name == "--gnudb-email") return &options.gnudbEmail;
  return nullptr;
}

std::optional<TagMode> TagModeNamed(const std::string& name) {
  if (name == "full") return TagMode::Full;
  if (name == "id3v1") return TagMode::Id3v1Only;
  return std::nullopt;
}

// Holds only the actions that need no device. The others, such as --verify, are flags in SetFlag
// and therefore count as rip options, which --list-drives refuses beside it.
std::optional<RipOptions::Action> ActionOf(const std::string& name) {
  if (name == "--list-drives") return RipOptions::Action::ListDrives;
  if (name == "--help" || name == "-h") return RipOptions::Action::Help;
  if (name == "--version") return RipOptions::Action::Version;
  return std::nullopt;
}

// An action missing from this list is taken to need no device, so a new one that opens a disc has
// to be added.
bool NeedsDevice(RipOptions::Action action) {
  return action == RipOptions::Action::Rip || action == RipOptions::Action::ListTracks ||
         action == RipOptions::Action::ListReleases || action == RipOptions::Action::Verify || action == RipOptions::Action::FindOffset;
}

// A whole number of samples within the offsets a drive can have.
std::optional<int> OffsetNamed(const std::string& text) {
  std::size_t end = 0;
  int samples = 0;
  try {
    // Throws for text without a leading number, such as "" or "abc", and for one too large for an
    // int; both end as nullopt. A sign is accepted, so "+30" reads as 30.
    samples = std::stoi(text, &end);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // std::stoi stops quietly at the first character that does not fit: "12x" gives 12 with end at
  // 2, while the size is 3, so it is refused. Both limits are themselves allowed.
  if (end != text.size() || samples < -kMaxReadOffset || samples > kMaxReadOffset) return std::nullopt;
  return samples;
}

// The common options' short names, as peers spell them: "-d PATH" or "-dPATH".
void ExpandShortOption(std::string& name, std::optional<std::string>& inlineValue) {
  static const std::pair<char, const char*> kShortNames[] = {
      {'d', "--device"}, {'f', "--format"}, {'o', "--save"}, {'a', "--album"}, {'j', "--jobs"}};
  // Passes over long names, plain words and a lone "-". "-h" gets through this test but matches no
  // letter below, so it reaches ActionOf unchanged.
  if (name.size() < 2 || name[0] != '-' || name[1] == '-') return;
  for (const auto& [letter, longName] : kShortNames) {
    if (name[1] != letter) continue;
    // The value must be cut out before name is overwritten. "-j4" gives "4", while "-j" alone
    // leaves inlineValue empty, so that ReadRipOption takes the next argument. No "=" is stripped:
    // "-j=4" gives "=4", which ReadJobs refuses.
    if (name.size() > 2) inlineValue = name.substr(2);
    name = longName;
    return;
  }
}

// Reads one argument list, once: m_result is not reset, so a second Read would start from the
// first one's outcome. It keeps a reference to the arguments, which must outlive it. Read and
// ReadRipOption both advance m_next, the latter when it consumes a value.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::vector<std::string>& args) : m_args(args) {}

  ParsedOptions Read() {
    bool ripOptionSeen = false;
    // No increment here, because an option uses up one argument or two and the body moves m_next
    // itself.
    for (m_next = 0; m_next < m_args.size() && m_result.error.empty();) {
      std::string name = m_args[m_next++];
      std::optional<std::string> inlineValue;
      // Splits at the first "=" only, so "--album=A=B" gives the name "--album" and the value
      // "A=B". "--album=" gives an empty value that still counts as given, so the next argument is
      // not taken for it.
      if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
        inlineValue = name.substr(equals + 1);
        name.resize(equals);
      }
      ExpandShortOption(name, inlineValue);
      // With an inline value, as in "--help=x", the name goes on to ReadRipOption and is refused
      // there as unknown.
      if (const auto action = ActionOf(name); action && !inlineValue) {
        // A later --version or --list-drives does not replace Help; between those two the later
        // one wins.
        if (*action == RipOptions::Action::Help || m_result.options.action != RipOptions::Action::Help) {
          m_result.options.action = *action;
        }
        continue;
      }
      ripOptionSeen = true;
      ReadRipOption(name, inlineValue);
    }
    // Help returns before the checks below, so "--help" alone does not ask for a device. An error
    // from the loop is kept as the one to report.
    if (!m_result.error.empty() || m_result.options.action == RipOptions::Action::Help) return m_result;
    if (m_result.options.action == RipOptions::Action::ListDrives && ripOptionSeen) {
      Fail(Translated("RipOptions", "--list-drives takes no other option"));
    } else if (NeedsDevice(m_result.options.action) && m_result.options.device.empty()) {
      Fail(Translated("RipOptions", "--device is required"));
    } else {
      // Both checks run, and the second one's message replaces the first's if both fail. A missing
      // --format or --save passes here; Convert then makes no save folder.
      CheckLookupChoice();
      CheckImageFormat();
    }
    return m_result;
  }

 private:
  // The options that take no value, each with what it sets; false for any other name.
  static bool SetFlag(const std::string& name, RipOptions& options) {
    using Setter = void (*)(RipOptions&);
    // Lambdas without captures convert to plain function pointers, which keeps the table simple.
    // Mind two similar names: --no-lookup turns off the release lookup, while --no-lookups turns
    // off AccurateRip and CTDB and leaves discLookup alone.
    static const std::pair<const char*, Setter> kFlags[] = {
        {"--lyrics", [](RipOptions& o) { o.lyrics = true; }},
        {"--list-tracks", [](RipOptions& o) { o.action = RipOptions::Action::ListTracks; }},
        {"--find-offset", [](RipOptions& o) { o.action = RipOptions::Action::FindOffset; }},
        {"--test-and-copy", [](RipOptions& o) { o.testAndCopy = true; }},
        {"--verify", [](RipOptions& o) { o.action = RipOptions::Action::Verify; }},
        {"--no-accuraterip", [](RipOptions& o) { o.accurateRip = false; }},
        {"--lookup", [](RipOptions& o) { o.discLookup = true; }},
        {"--no-lookup", [](RipOptions& o) { o.discLookup = false; }},
        {"--list-releases", [](RipOptions& o) { o.action = RipOptions::Action::ListReleases; }},
        {"--no-ctdb", [](RipOptions& o) { o.ctdb = false; }},
        {"--no-lookups", [](RipOptions& o) { o.accurateRip = o.ctdb = false; }},
        {"--de-emphasis", [](RipOptions& o) { o.deEmphasis = true; }},
        {"--image", [](RipOptions& o) { o.image = true; }},
    };
    for (const auto& [flag, set] : kFlags) {
      if (name == flag) {
        set(options);
        return true;
      }
    }
    return false;
  }

  void ReadRipOption(const std::string& name, const std::optional<std::string>& inlineValue) {
    RipOptions& options = m_result.options;
    // A flag given an inline value skips SetFlag, so "--lyrics=yes" ends as an unknown option.
    if (!inlineValue && SetFlag(name, options)) return;
    // The names spelled out here have readers of their own below. A new one needs both an entry
    // here and a branch there: without the branch it would reach the last line, where ValueTarget
    // gives nullptr for it.
    const bool takesValue = name == "--format" || name == "--name" || name == "--offset" || name == "--jobs" ||
                            name == "--tags" || name == "--release" || name == "--convert-text" ||
                            ValueTarget(options, name) != nullptr;
    if (!takesValue) return Fail(Substituted(Translated("RipOptions", "unknown option '%1'"), {name}));
    std::optional<std::string> value = inlineValue;
    // The next argument is taken whatever it looks like, which lets "--offset -12" work; it also
    // means "--device --lyrics" names a device "--lyrics". Only an option at the very end is left
    // without a value.
    if (!value && m_next < m_args.size()) value = m_args[m_next++];
    if (!value) return Fail(Substituted(Translated("RipOptions", "%1 needs a value"), {name}));
    if (name == "--offset") {
      // The optional keeps an explicit 0 apart from no offset given.
      options.offset = OffsetNamed(*value);
      if (!options.offset) Fail(Substituted(Translated("RipOptions", "--offset takes a whole number of samples from %1 to %2"),
                                           {std::to_string(-kMaxReadOffset), std::to_string(kMaxReadOffset)}));
      return;
    }
    if (name == "--jobs") return ReadJobs(*value);
    if (name == "--tags") return ReadTagMode(*value);
    if (name == "--release") return ReadReleaseNumber(*value);
    if (name == "--convert-text") return ReadConvertText(*value);
    if (name == "--format") return ReadFormats(*value);
    if (name == "--name") return ReadNameTemplate(*value);
    *ValueTarget(options, name) = *value;
  }

  // "flac,mp3": each format once, in the order given.
  void ReadFormats(const std::string& value) {
    std::vector<OutputFormat>& formats = m_result.options.formats;
    // A repeated --format starts over: "-f mp3 -f flac" leaves flac alone, and the test for
    // duplicates covers one value only.
    formats.clear();
    // The "<=" makes an empty value, or the end of "flac,", count as an empty name to look up
    // instead of being passed over. For "flac,mp3", of size 8, the comma at 4 yields "flac" and
    // start 5; then no comma is found, std::min turns npos into 8, "mp3" is read, and start 9 ends
    // the loop.
    for (std::size_t start = 0; start <= value.size();) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      const std::string name = value.substr(start, comma - start);
      const std::optional<OutputFormat> format = FormatNamed(name);
      if (!format) return Fail(Substituted(Translated("RipOptions", "unknown format '%1' (%2)"), {name, FormatNames(", ")}));
      if (std::find(formats.begin(), formats.end(), *format) != formats.end()) {
        return Fail(Substituted(Translated("RipOptions", "--format names '%1' twice"), {name}));
      }
      formats.push_back(*format);
      start = comma + 1;
    }
  }

  void ReadNameTemplate(const std::string& value) {
    // Checked before it is stored, because RequestOf passes the template on to the conversion as
    // it is.
    if (const NameTemplateFault fault = NameTemplateFaultOf(value); fault != NameTemplateFault::None) {
      return Fail(NameTemplateError(fault));
    }
    m_result.options.nameTemplate = value;
  }

  void ReadJobs(const std::string& value) {
    // Testing for digits and length first means std::stoi cannot throw here. Two characters are
    // enough for kMostJobs, and raising it above 99 needs a longer limit. Malformed text becomes 0
    // and fails the same range test as a real 0.
    const bool digits = !value.empty() && value.size() <= 2 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int jobs = digits ? std::stoi(value) : 0;
    if (jobs < 1 || jobs > kMostJobs) return Fail(Substituted(Translated("RipOptions", "--jobs needs a number from 1 to %1"), {std::to_string(kMostJobs)}));
    m_result.options.jobs = jobs;
  }

  void ReadTagMode(const std::string& value) {
    const std::optional<TagMode> mode = TagModeNamed(value);
    // The names in this message are written by hand and have to follow TagModeNamed.
    if (!mode) return Fail(Substituted(Translated("RipOptions", "unknown tag mode '%1' (id3v1, full)"), {value}));
    m_result.options.tagMode = *mode;
  }

  void ReadReleaseNumber(const std::string& value) {
    // Four digits bound the number to 9999, well inside an int. Whether that many releases exist
    // is known only after the lookup, so ChosenRelease tests the upper end.
    const bool digits = !value.empty() && value.size() <= 4 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    const int number = digits ? std::stoi(value) : 0;
    if (number < 1) return Fail(Translated("RipOptions", "--release needs the number --list-releases gives a release"));
    m_result.options.releaseNumber = number;
  }

  void ReadConvertText(const std::string& value) {
    m_result.options.convertText = ParseScriptConversion(value);
    // The names listed here must match what ParseScriptConversion accepts.
    if (!m_result.options.convertText) Fail(Substituted(Translated("RipOptions", "unknown text conversion '%1' (t2s, s2t, s2tw, s2hk)"), {value}));
  }

  // Choosing a release, or listing them, asks for the lookup.
  void CheckLookupChoice() {
    const RipOptions& options = m_result.options;
    const bool choosing = options.releaseNumber || !options.releaseId.empty();
    // ChosenRelease looks at the number first and would silently ignore the id.
    if (options.releaseNumber && !options.releaseId.empty()) return Fail(Translated("RipOptions", "--release and --release-id exclude each other"));
    // discLookup is an optional bool, and this comparison holds only when it was set to false.
    // Writing !options.discLookup would instead be true when neither lookup option was given, and
    // would refuse a plain --release 2.
    if (options.discLookup == false && (choosing || options.action == RipOptions::Action::ListReleases)) {
      Fail(Translated("RipOptions", "--no-lookup leaves no release to list or choose"));
    }
  }

  // A WAV file has no tracks of its own: it is the one file of an image.
  void CheckImageFormat() {
    const std::vector<OutputFormat>& formats = m_result.options.formats;
    // One wav among several formats is enough: "flac,wav" without --image is refused too.
    if (m_result.options.image || std::find(formats.begin(), formats.end(), OutputFormat::Wav) == formats.end()) return;
    Fail(Translated("RipOptions", "--format wav writes the whole disc as one image: it needs --image"));
  }

  // Only records the message, so the caller has to return by itself; being void, it can be used as
  // "return Fail(...)" in the readers. The message must not be empty, since an empty error means
  // success.
  void Fail(std::string message) { m_result.error = std::move(message); }

  const std::vector<std::string>& m_args;
  std::size_t m_next = 0;
  ParsedOptions m_result;
};

}  // namespace

// Read returns its result by value, so the result outlives this temporary reader.
ParsedOptions ParseRipOptions(const std::vector<std::string>& args) { return ArgumentReader(args).Read(); }

// The caller must print this as plain text, as RunRipCommand does with fputs: printf would take
// the %n and %t of the --name help for conversions.
std::string RipUsage() {
  // %1 becomes the format names joined by "|" and %2 the same names joined by ", ". The exit
  // statuses at the end repeat RipExitStatus and the 128 + signal of Convert: SIGINT is 2 and
  // gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129. A change there has to be made here too.
  return Substituted(Translated("RipOptions",
         "Usage: velbrin-rip -d DEVICE_OR_IMAGE -f %1[,...] -o DIR [-a NAME]\n"
         "                   [--name TEMPLATE] [--tracks FILE] [--cue-encoding NAME]\n"
         "                   [--lyrics] [-j N]\n"
         "                   [--no-accuraterip] [--no-ctdb] [--no-lookups]\n"
         "                   [--offset SAMPLES] [--test-and-copy] [--de-emphasis]\n"
         "                   [--cover FILE] [--tags id3v1|full] [--lookup|--no-lookup]\n"
         "                   [--release N|--release-id MBID] [--convert-text t2s|s2t|s2tw|s2hk]\n"
         "                   [--gnudb-email ADDRESS] [--image]\n"
         "       velbrin-rip --device DEVICE_OR_IMAGE --list-tracks [--cue-encoding NAME]\n"
         "       velbrin-rip --device DEVICE_OR_IMAGE --list-releases [--gnudb-email ADDRESS]\n"
         "       velbrin-rip --device IMAGE --verify [--no-accuraterip] [--no-ctdb]\n"
         "       velbrin-rip --device DRIVE --find-offset\n"
         "       velbrin-rip --list-drives\n"
         "\n"
         "Rips every track of a CD (a device such as /dev/sr0, a .cue/.toc/.nrg disc\n"
         "image, or an album image: a .cue sheet with its .ape/.flac/.wav/.wv/.tta\n"
         "audio, or the audio file alone) into DIR/NAME/<title>.<format>, tagged with\n"
         "title and singer. Text the disc or image carries (cue sheet, CD-Text) fills\n"
         "the album and the tracks that --album and --tracks leave out.\n"
         "\n"
         "  -d, --device PATH  the drive or image to rip\n"
         "  -f, --format NAME[,NAME...]  %2 (mp3 at 256 kbit/s,\n"
         "                   phone-mp3 at 64); several are written from one reading,\n"
         "                   phone-mp3 beside mp3 into the album's 手机MP3 folder;\n"
         "                   wav only with --image\n"
         "  -o, --save DIR   the folder the album folder is made in; made too, with\n"
         "                   its parents, when it is not there\n"
         "  -a, --album NAME the album, which names the folder of the files\n"
         "  --name TEMPLATE  how the files are named (default: the title alone):\n"
         "                   %n track number (two digits), %t title, %a singer,\n"
         "                   %A album, %d disc number, %% a percent sign; \"%n %t\"\n"
         "                   gives \"01 Title\". \"/\" and \"..\" are refused\n"
         "  --tracks FILE    one UTF-8 line per track, \"title<TAB>singer\"; a track\n"
         "                   without a line, or an empty field, keeps the disc's text\n"
         "                   or else is named \"曲目N\" with no singer; a \"/\" in a\n"
         "                   title is written as \"／\" in the file name only\n"
         "  --cue-encoding NAME  read the disc's text in this encoding (GBK, BIG5,\n"
         "                   UTF-8...) instead of the detected one\n"
         "  --lyrics         fetch each track's .lrc lyrics file too\n"
         "  -j, --jobs N     encode up to N tracks at once while the next ones are\n"
         "                   read (default: one per processor core)\n"
         "  --no-accuraterip do not look the disc up in the AccurateRip database\n"
         "                   (its tracks are then not checked)\n"
         "  --no-ctdb        do not check the disc against the CUETools database\n"
         "  --no-lookups     neither of the two\n"
         "  --de-emphasis    undo the 50/15 us pre-emphasis of the tracks the disc\n"
         "                   flags as pre-emphasised before encoding them\n"
         "  --image          write the whole disc as one file, DIR/NAME/NAME.flac,\n"
         "                   .ape or .wav, with NAME.cue beside it (UTF-8, CRLF) and\n"
         "                   the sheet embedded (a .wav has no place for the sheet\n"
         "                   or tags: keep the .cue with it); the audio before\n"
         "                   track 1 is kept in it. Not for mp3; --lyrics is ignored\n"
         "  --verify         read every track for its checksums, convert nothing, and\n"
         "                   print each track's AccurateRip verdict\n"
         "  --offset SAMPLES the drive's read offset (AccurateRip's sign) instead of\n"
         "                   the one stored for it; images are read at 0\n"
         "  --test-and-copy  read each track twice and compare; sectors that differ\n"
         "                   are read again, and a track that never agrees fails\n"
         "  --find-offset    find the drive's read offset with a disc the AccurateRip\n"
         "                   database knows, print it and store it for the drive\n"
         "  --cover FILE     the album's cover picture (JPEG or PNG), saved in the\n"
         "                   album folder as cover.jpg or cover.png; without it, an\n"
         "                   album image's cover/folder/front.jpg/.png is used\n"
         "  --tags full      (the default) a modern tag (ID3v2.3, Vorbis comments or\n"
         "                   APEv2) with the full texts, track numbers, cover, lyrics\n"
         "                   and ReplayGain; MP3 and APE files end with the GBK\n"
         "                   ID3v1 block too, FLAC files are plain FLAC streams\n"
         "  --tags id3v1     the GBK ID3v1 block alone, for old players (after the\n"
         "                   last frame in FLAC files too)\n"
         "  --lookup, --no-lookup  look the disc up in MusicBrainz, then GnuDB, or not\n"
         "                   (default: for a drive, and for an image whose text\n"
         "                   names no track). One release found fills what the\n"
         "                   disc's text leaves empty; of several, none is used\n"
         "                   unless chosen with --release\n"
         "  --list-releases  print the releases found, one numbered line each; exit\n"
         "                   status 2 when none was found\n"
         "  --release N      use the Nth release of --list-releases: its text\n"
         "                   replaces the disc's, its label, codes, MusicBrainz ids\n"
         "                   and front cover go into the tags\n"
         "  --release-id MBID  the same for the release of that MusicBrainz id\n"
         "  --convert-text NAME  convert the disc's and the lookup's album, titles\n"
         "                   and singers between Chinese scripts (OpenCC): t2s,\n"
         "                   s2t, s2tw, s2hk; --album and --tracks stay as typed\n"
         "  --gnudb-email ADDRESS  the address GnuDB is greeted with, kept for later\n"
         "                   runs; without one GnuDB is not asked\n"
         "  --list-tracks    print each track's number, length, title and singer,\n"
         "                   and the text encoding; rips nothing\n"
         "  --list-drives    print the CD drives, one per line\n"
         "  --help, --version\n"
         "\n"
         "Exit status: 0 every audio track written, 1 some track failed, 2 bad\n"
         "arguments or refused input; 130, 143 or 129 when SIGINT, SIGTERM or SIGHUP\n"
         "stopped the rip. With --verify: 0 every audio track accurate, 1 some track\n"
         "unreadable, not accurate or not in the database, 2 bad arguments or input,\n"
         "3 some track not checked (the database could not be asked).\n"),
      {FormatNames("|"), FormatNames(", ")});
}
