/*
 * Turns a path into an ImageDevice, or into the reason why it cannot be opened. A path named as a
 * cue sheet goes through FromCueFile and any other through FromAudioFile; both give an ImageSheet
 * whose files stand in the order of the sheet's FILE lines. MeasureFiles then finds the lengths,
 * LayOutImage places the tracks on them, and the ImageStream is built with the same list, so a
 * file's index must mean the same thing at every step. A non-empty error ends the opening, while
 * notices are gathered and handed to the device.
 */
#include "images/image_opening.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <string_view>

#include "images/cue_file_resolver.h"
#include "images/cue_parser.h"
#include "images/embedded_cue_sheet.h"
#include "language/translated.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxCueBytes = 1 << 20;  // real sheets are a few kilobytes

constexpr std::array<std::string_view, 11> kAudioExtensions = {".flac", ".ape", ".wav", ".wv",  ".tta", ".aiff",
                                                               ".aif",  ".mp3", ".ogg", ".m4a", ".opus"};
// A BINARY file is raw audio unless it was found under an audio extension.
constexpr std::array<std::string_view, 4> kRawExtensions = {".bin", ".raw", ".img", ""};

// Changes A to Z alone, so the bytes of non-ASCII names pass through untouched and the locale has
// no say.
std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

template <std::size_t N>
bool HasExtension(const fs::path& path, const std::array<std::string_view, N>& extensions) {
  // extension() keeps its dot, which is why the lists hold theirs: A.FLAC gives .flac.
  const std::string extension = AsciiLower(path.extension().string());
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// A sheet, the files its FILE lines stand for, and where its text comes from.
struct ImageSheet {
  std::vector<ImageFile> files;
  ImageText text;
  std::string error;
  std::vector<std::string> notices;  // what the sheet's parser dropped
};

ImageFile::Kind KindOf(const CueFile& file, const fs::path& found) {
  const std::string type = AsciiLower(file.type);
  if ((type == "binary" || type == "motorola") && HasExtension(found, kRawExtensions)) {
    return type == "binary" ? ImageFile::Kind::RawLittleEndian : ImageFile::Kind::RawBigEndian;
  }
  return ImageFile::Kind::Decoded;
}

ImageSheet FromCueFile(const fs::path& path, const std::string& forcedEncoding) {
  ImageSheet image;
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // Tested before the read, so that a huge file is refused without being loaded; exactly
  // kMaxCueBytes still passes.
  if (error || size > kMaxCueBytes) {
    image.error = Substituted(error ? Translated("AlbumImage", "无法读取CUE文件：%1") : Translated("AlbumImage", "CUE文件太大（超过1 MiB），不是CUE：%1"), {path.string()});
    return image;
  }
  std::ifstream in(path, std::ios::binary);
  image.text.cueBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Made absolute first, since the parent of a bare disc.cue would be an empty path.
  image.text.cueFolder = fs::absolute(path, error).parent_path();
  CueParseResult parsed = ParseCueSheet(image.text.cueBytes, {forcedEncoding, image.text.cueFolder});
  if (!parsed.Ok()) {
    image.error = Substituted(Translated("ImageOpening", "%1：%2"), {path.filename().string(), parsed.error});
    return image;
  }
  const ResolvedCueFiles resolved =
      ResolveCueFiles(image.text.cueFolder, path.filename().string(), parsed.sheet.files);
  if (!resolved.Ok()) {
    image.error = resolved.error;
    return image;
  }
  // Paths and FILE lines are paired by position. The sheet is moved out after this loop because
  // KindOf still reads its lines.
  for (std::size_t f = 0; f < resolved.paths.size(); ++f) {
    image.files.push_back({resolved.paths[f].string(), KindOf(parsed.sheet.files[f], resolved.paths[f])});
  }
  image.text.sheet = std::move(parsed.sheet);
  image.text.encoding = parsed.encoding;
  image.notices = std::move(parsed.notices);
  return image;
}

// The sheet an audio file carries, else one track of the whole file.
ImageSheet FromAudioFile(const fs::path& path, const std::string& forcedEncoding) {
  ImageSheet image;
  image.files.push_back({path.string(), ImageFile::Kind::Decoded});
  EmbeddedCueSheet embedded = ReadEmbeddedCueSheet(path);
  if (!embedded.error.empty()) {
    image.error = Substituted(Translated("ImageOpening", "%1：%2"), {path.filename().string(), embedded.error});
  } else if (embedded.kind == EmbeddedCueSheet::Kind::Text) {
    CueParseResult parsed = ParseCueSheet(embedded.text, {forcedEncoding, {}});
    if (!parsed.Ok()) {
      image.error = Substituted(Translated("AlbumImage", "%1中的CUE：%2"), {path.filename().string(), parsed.error});
    } else if (parsed.sheet.files.size() != 1) {
      // There is one audio file to measure, so a second FILE line would have no length to be laid
      // out on.
      image.error = Substituted(Translated("AlbumImage", "%1中的CUE有多个FILE，无法对应这一个文件"), {path.filename().string()});
    }
    // The parser has finished with the text, so it can be moved now. The folder stays empty: this
    // sheet came from inside the audio file.
    image.text = {std::move(embedded.text), {}, std::move(parsed.sheet), parsed.encoding};
    image.notices = std::move(parsed.notices);
  } else if (embedded.kind == EmbeddedCueSheet::Kind::Block) {
    image.text.sheet = std::move(embedded.sheet);
  } else {
    // Without a sheet, one file with one track starting at its first sample is made up, so that
    // OpenImage needs no separate path. The name is filled in below.
    image.text.sheet.files.push_back({"", "WAVE"});
    CueTrack whole;
    whole.indexes.push_back({1, 0, 0});
    image.text.sheet.tracks.push_back(whole);
  }
  // An embedded sheet may name its file differently, so the real name replaces it. The list can be
  // empty after an error, hence the test.
  if (!image.text.sheet.files.empty()) image.text.sheet.files.front().name = path.filename().string();
  return image;
}

// The samples of the sheet's file that its INDEX lines need at the least.
std::int64_t SheetNeeds(const CueSheet& sheet, std::size_t file) {
  std::int64_t needed = 0;
  for (const CueTrack& track : sheet.tracks) {
    for (const CueIndex& index : track.indexes) {
      // Positions are in sectors from the start of the file and the highest wins: indexes at 0 and
      // 450 need 450 * kSectorFrames samples. A file without an INDEX needs 0.
      if (index.file == file) needed = std::max(needed, index.frame * ImageLayout::kSectorFrames);
    }
  }
  return needed;
}

// How far a file goes whose measuring stopped at a failure is unknown: it
// is given what its tracks need and more than a sector past the failure, so
// that the track holding the failure fails, in whole sectors, so that the
// files after it keep their sector boundaries.
std::int64_t GuessedLength(std::int64_t measured, std::int64_t needed) {
  constexpr std::int64_t kSector = ImageLayout::kSectorFrames;
  // The division rounds down, so adding 2 leaves more than one sector and at most two: 3.5 sectors
  // measured become 5, and exactly 3 become 5 as well.
  return (std::max(measured, needed) / kSector + 2) * kSector;
}

// Each distinct file measured once, however often the sheet names it.
struct MeasuredFiles {
  std::vector<MeasuredAudio> files;  // one per FILE line
  std::vector<std::string> notices;
  std::string error;  // the first file refused
};

MeasuredFiles MeasureFiles(const std::vector<ImageFile>& files) {
  MeasuredFiles result;
  // The kind is part of the key because one path can be read both as raw and as decoded audio,
  // with different lengths.
  std::map<std::pair<std::string, ImageFile::Kind>, MeasuredAudio> byFile;
  for (const ImageFile& file : files) {
    const auto [at, isNew] = byFile.try_emplace({file.path, file.kind});
    if (isNew) at->second = MeasureImageFile(file);
    const std::string name = fs::path(file.path).filename().string();
    // One refused file refuses the whole image; the lists gathered so far are dropped.
    if (!at->second.error.empty()) return {{}, {}, Substituted(Translated("ImageOpening", "%1：%2"), {name, at->second.error})};
    if (isNew && !at->second.warning.empty()) result.notices.push_back(Substituted(Translated("ImageOpening", "%1：%2"), {name, at->second.warning}));
    // Added for repeated files too, so that the list stays parallel to the FILE lines.
    result.files.push_back(at->second);
  }
  return result;
}

}  // namespace

bool IsCueSheetName(const fs::path& path) { return AsciiLower(path.extension().string()) == ".cue"; }

bool IsAudioFileName(const fs::path& path) { return HasExtension(path, kAudioExtensions); }

OpenedImage OpenImage(const fs::path& path, const std::string& forcedEncoding) {
  ImageSheet image = IsCueSheetName(path) ? FromCueFile(path, forcedEncoding) : FromAudioFile(path, forcedEncoding);
  if (!image.error.empty()) return {nullptr, image.error};

  MeasuredFiles measured = MeasureFiles(image.files);
  if (!measured.error.empty()) return {nullptr, measured.error};
  std::vector<std::string> notices = std::move(image.notices);
  notices.insert(notices.end(), measured.notices.begin(), measured.notices.end());
  std::vector<std::int64_t> fileFrames;
  bool everyFileSeeks = true;
  for (std::size_t f = 0; f < measured.files.size(); ++f) {
    const MeasuredAudio& file = measured.files[f];
    // A problem, unlike an error, lets the image open: the file gets a guessed length and its
    // unreadable end is marked below.
    fileFrames.push_back(file.problem.empty() ? file.frames
                                              : GuessedLength(file.frames, SheetNeeds(image.text.sheet, f)));
    everyFileSeeks = everyFileSeeks && file.seeksExactly;
  }
  LaidOutImage laidOut = LayOutImage(image.text.sheet, fileFrames);
  if (!laidOut.error.empty()) return {nullptr, laidOut.error};

  ImageStream stream(std::move(image.files), fileFrames, everyFileSeeks);
  for (std::size_t f = 0; f < measured.files.size(); ++f) {
    // Marked before the stream moves into the device, so that no read through it asks a decoder
    // for samples past the failure already met.
    if (!measured.files[f].problem.empty()) stream.MarkBadFrom(f, measured.files[f].frames, measured.files[f].problem);
  }
  auto device = std::make_unique<ImageDevice>(std::move(stream), std::move(laidOut.layout), std::move(image.text),
                                              std::move(notices));
  device->CheckForHiddenTrack();
  return {std::move(device), {}};
}
