#include "core/start_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "core/rip_run.h"
#include "language/translated.h"
#include "platform/code_page.h"

namespace {


// The rows of the input's formats in its order, each once; none when no
// format was chosen or one is not in the table.
std::vector<const OutputFormatRow*> FormatRows(const ConversionInput& input, FormatTable formats) {
  std::vector<const OutputFormatRow*> rows;
  for (const OutputFormat format : input.formats) {
    const auto row = std::find_if(formats.begin(), formats.end(), [format](const OutputFormatRow& r) {
      return r.format == format;
    });
    if (row == formats.end()) return {};
    if (std::find(rows.begin(), rows.end(), &*row) == rows.end()) rows.push_back(&*row);
  }
  return rows;
}

// Where a format's files go, inside the save folder: the album folder, or
// the row's folder in it when another chosen format writes the same
// extension (MP3 and phone MP3 would otherwise take the same names).
std::string OutputFolder(const ConversionInput& input, const OutputFormatRow& row,
                         const std::vector<const OutputFormatRow*>& chosen) {
  const bool shared = std::any_of(chosen.begin(), chosen.end(), [&row](const OutputFormatRow* other) {
    return other != &row && std::string_view(other->extension) == row.extension;
  });
  if (row.apartFolder == nullptr || !shared) return input.albumName;
  return input.albumName + "/" + row.apartFolder;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string AlbumFolder(const ConversionInput& input) { return JoinPath(input.savePath, input.albumName); }

bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// A title or album is one file-name component; anything else would write
// outside its folder or name no file at all. A control character would name
// a file no one can type and break every line that shows the name.
bool NamesFileInFolder(const std::string& name) {
  return name != "." && name != ".." && name.find('/') == std::string::npos && !HasControlCharacter(name);
}

// Whether a new file can be created and written in the folder: a missing,
// read-only or full folder would otherwise fail every track after the
// whole disc had been read.
bool CanWriteIn(const std::string& folder) {
  std::string probe = folder + "/.velbrin-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  const bool written = ::write(fd, "v", 1) == 1;
  ::close(fd);
  ::unlink(probe.c_str());
  return written;
}

// The refusal for folders the conversion cannot write in, or empty.
std::string UnwritableFolderMessage(const ConversionInput& input) {
  if (!CanWriteIn(input.savePath)) return Substituted(Translated("StartConversion", "无法写入保存目录“%1”，请检查它是否存在、可写并且还有空间"), {input.savePath});
  const std::string temp = input.tempFolderBase.empty() ? TempFolderBase() : input.tempFolderBase;
  if (!CanWriteIn(temp)) return Substituted(Translated("StartConversion", "无法写入临时目录“%1”，请检查它是否存在、可写并且还有空间"), {temp});
  return {};
}

// The refusal for an album folder that cannot hold the tracks, or empty. One
// that does not exist yet is made in the save folder, which takes files.
std::string AlbumFolderMessage(const ConversionInput& input) {
  const std::string folder = AlbumFolder(input);
  if (input.albumName.size() > kMaxNameBytes || folder.size() >= kMaxPathBytes) {
    return Substituted(Translated("StartConversion", "专辑目录“%1”的名称太长，请缩短专辑名称"), {folder});
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) == 0 && !CanWriteIn(folder)) {
    return Substituted(Translated("StartConversion", "无法写入专辑目录“%1”，请检查它是否是可写的目录并且还有空间"), {folder});
  }
  return {};
}

ConversionInput::Track TrackOfRow(const ConversionInput& input, int row) {
  const auto index = static_cast<std::size_t>(row - 1);
  return index < input.tracks.size() ? input.tracks[index] : ConversionInput::Track{};
}

AlbumTags JobAlbumTags(const ConversionInput& input) {
  AlbumTags tags = input.albumTags;
  // A batch names the folder apart from the album; else the folder is the album.
  if (tags.album.empty()) tags.album = input.albumName;
  return tags;
}

// A row's name from the input's template, before its extension.
std::string TemplateNameOfRow(const ConversionInput& input, int row) {
  const ConversionInput::Track track = TrackOfRow(input, row);
  const std::vector<int>& discs = input.albumTags.discNumbers;
  const auto index = static_cast<std::size_t>(row - 1);
  const int disc = index < discs.size() ? discs[index] : 0;
  return FileNameOf(input.nameTemplate, {row, track.title, track.singer, JobAlbumTags(input).album, disc});
}

// The name each row's files take before their extension: its name from the
// template (the title as it can name a file, by default), with the
// two-digit track number in front where that repeats on the disc, so that
// every copy of it gets a file. The tags keep the title itself.
std::vector<std::string> FileTitles(const ConversionInput& input) {
  std::map<std::string, int> rowsOfName;
  for (int row = 1; row <= input.trackCount; ++row) ++rowsOfName[TemplateNameOfRow(input, row)];
  std::vector<std::string> names;
  for (int row = 1; row <= input.trackCount; ++row) {
    const std::string name = TemplateNameOfRow(input, row);
    if (rowsOfName[name] < 2) {
      names.push_back(name);
    } else {
      names.push_back(name.empty() ? TwoDigits(row) : TwoDigits(row) + " " + name);
    }
  }
  return names;
}

std::string FileTitleOfRow(const std::vector<std::string>& fileTitles, int row) {
  const auto index = static_cast<std::size_t>(row - 1);
  return index < fileTitles.size() ? fileTitles[index] : std::string();
}

// Each chosen format's row and folder, with no job list yet.
std::vector<PlannedOutput> OutputsOf(const ConversionInput& input, FormatTable formats) {
  const std::vector<const OutputFormatRow*> rows = FormatRows(input, formats);
  std::vector<PlannedOutput> outputs;
  for (const OutputFormatRow* row : rows) outputs.push_back({row, OutputFolder(input, *row, rows), {}});
  return outputs;
}

std::string PathOfRow(const ConversionInput& input, const PlannedOutput& output,
                      const std::vector<std::string>& fileTitles, int row) {
  return OutputPath(input.savePath, output.folder, FileTitleOfRow(fileTitles, row), output.format->extension);
}

// Titles that differ can still give one file ("a" twice, and "01 a"): the
// tracks would overwrite each other.
std::string SameOutputMessage(const ConversionInput& input, const std::vector<PlannedOutput>& outputs,
                              const std::vector<std::string>& fileTitles) {
  for (const PlannedOutput& output : outputs) {
    std::map<std::string, int> rowOfPath;
    for (int row = 1; row <= input.trackCount; ++row) {
      const std::string path = PathOfRow(input, output, fileTitles, row);
      if (path.empty()) continue;
      const auto [known, inserted] = rowOfPath.emplace(path, row);
      if (!inserted) {
        return Substituted(Translated("StartConversion", "第%1行和第%2行的标题会写入同一个文件，请修改其中一个标题"),
                           {std::to_string(known->second), std::to_string(row)});
      }
    }
  }
  return {};
}

// Tracks whose name makes no file in some format's folder fail without
// being read, with the first such reason.
std::vector<TrackFailure> UnnamedTrackFailures(const ConversionInput& input, const std::vector<PlannedOutput>& outputs,
                                               const std::vector<std::string>& fileTitles) {
  std::vector<TrackFailure> failures(static_cast<std::size_t>(input.trackCount), TrackFailure::None);
  for (int row = 1; row <= input.trackCount; ++row) {
    TrackFailure& failure = failures[static_cast<std::size_t>(row - 1)];
    for (const PlannedOutput& output : outputs) {
      if (failure == TrackFailure::None) {
        failure = OutputPathFailure(input.savePath, output.folder, FileTitleOfRow(fileTitles, row),
                                    output.format->extension);
      }
    }
  }
  return failures;
}

// The text, then zeros; at least one, so the text is cut to the width less one.
template <std::size_t Width>
void FillField(char (&field)[Width], std::string_view text) {
  const std::size_t length = std::min(text.size(), Width - 1);
  std::memset(field, 0, Width);
  std::memcpy(field, text.data(), length);
}

// A title or singer in the tag code page, cut after its last whole character.
template <std::size_t Width>
void FillTagTextField(char (&field)[Width], const std::string& utf8) {
  FillField(field, CutTagText(Utf8ToTagCodePage(utf8), Width - 1));
}

LyricsBlock MakeLyricsRecords(const ConversionInput& input, const std::vector<std::string>& fileTitles) {
  auto records = std::make_shared<std::vector<LyricsRequest>>(static_cast<std::size_t>(input.trackCount));
  for (int row = 1; row <= input.trackCount; ++row) {
    const ConversionInput::Track track = TrackOfRow(input, row);
    LyricsRequest& record = (*records)[static_cast<std::size_t>(row - 1)];
    FillTagTextField(record.title, track.title);
    FillTagTextField(record.singer, track.singer);
    // A path that does not fit is left empty rather than cut, so the lyrics
    // never land in a file of another name.
    FillField(record.path, OutputPath(input.savePath, input.albumName, FileTitleOfRow(fileTitles, row), ".lrc"));
  }
  return records;
}

// Why the input cannot be converted, checked in the order the user meets
// the controls; empty when it can.
std::string RefusalOf(const ConversionInput& input, FormatTable formats) {
  if (input.trackCount <= 0) return input.noTracksReason.empty() ? Translated("StartConversion", "请确保光驱中的是CD碟！") : input.noTracksReason;
  const std::vector<PlannedOutput> outputs = OutputsOf(input, formats);
  if (outputs.empty()) return Translated("StartConversion", "请至少选择一种转换方式。");
  if (input.savePath.empty()) return Translated("StartConversion", "请选择保存目录。");
  if (input.albumName.empty()) return Translated("StartConversion", "请填写专辑名称。");
  if (!NamesFileInFolder(input.albumName)) {
    return Translated("StartConversion", "专辑名称不能是“.”或“..”，也不能含有“/”或控制字符，请修改专辑名称");
  }
  if (std::string unwritable = UnwritableFolderMessage(input); !unwritable.empty()) return unwritable;
  if (std::string album = AlbumFolderMessage(input); !album.empty()) return album;
  if (input.oneFile) return outputs.size() > 1 ? Translated("StartConversion", "整轨映像只能选择一种转换方式。") : std::string();
  const auto isWav = [](OutputFormat format) { return format == OutputFormat::Wav; };
  if (std::any_of(input.formats.begin(), input.formats.end(), isWav)) {
    return Translated("StartConversion", "WAV 只能用于整轨映像，分轨转换请选择 MP3、FLAC 或 APE。");
  }
  if (const NameTemplateFault fault = NameTemplateFaultOf(input.nameTemplate); fault != NameTemplateFault::None) {
    return NameTemplateFaultText(fault);
  }
  return SameOutputMessage(input, outputs, FileTitles(input));
}

}  // namespace

std::string MissingModuleMessage(const std::string& missingModule) {
  return Substituted(Translated("StartConversion", "找不到编码模块“%1”，无法开始转换"), {missingModule});
}

TrackFailure OutputPathFailure(const std::string& savePath, const std::string& albumName, const std::string& title,
                               const std::string& extension) {
  if (!NamesFileInFolder(title)) return TrackFailure::NameNotAllowed;
  const std::size_t pathBytes = JoinPath(savePath, albumName).size() + 1 + title.size() + extension.size();
  if (title.size() + extension.size() > kMaxNameBytes || pathBytes >= kMaxPathBytes) return TrackFailure::NameTooLong;
  return TrackFailure::None;
}

std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension) {
  if (OutputPathFailure(savePath, albumName, title, extension) != TrackFailure::None) return {};
  return JoinPath(JoinPath(savePath, albumName), title + extension);
}

std::string DamagedCopyPath(const std::string& outputPath) {
  constexpr std::string_view kMark = " (有错误)";
  const std::size_t slash = outputPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = outputPath.rfind('.');
  if (dot == std::string::npos || dot < nameStart) dot = outputPath.size();
  if (outputPath.size() - nameStart + kMark.size() > kMaxNameBytes ||
      outputPath.size() + kMark.size() >= kMaxPathBytes) {
    return {};
  }
  std::string path = outputPath;
  return path.insert(dot, kMark);
}

std::string WrittenTrackFile(const std::string& outputPath, bool silenced, bool copyWasThere) {
  const std::string copy = silenced && !outputPath.empty() ? DamagedCopyPath(outputPath) : std::string();
  if (copy.empty()) return outputPath;
  if (copyWasThere) return copy + Translated("StartConversion", "（先前的副本，保留未动，本次未写入新文件）");
  struct stat status {};
  return ::stat(copy.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? copy : outputPath;
}

ConversionPlan PlanConversion(const ConversionInput& input, FormatTable formats) {
  ConversionPlan plan;
  plan.refusal = RefusalOf(input, formats);
  if (!plan.refusal.empty()) return plan;
  plan.outputs = OutputsOf(input, formats);
  // The one file is named for the album, as the log is.
  const std::vector<std::string> fileTitles =
      input.oneFile ? std::vector<std::string>(static_cast<std::size_t>(input.trackCount), input.albumName)
                    : FileTitles(input);
  for (PlannedOutput& output : plan.outputs) {
    output.job.Allocate(input.trackCount);
    output.job.SetAlbumTags(JobAlbumTags(input));
    for (int row = 1; row <= input.trackCount; ++row) {
      const ConversionInput::Track track = TrackOfRow(input, row);
      output.job.SetTrack(row, PathOfRow(input, output, fileTitles, row), track.singer, track.title);
    }
  }
  plan.knownFailures = UnnamedTrackFailures(input, plan.outputs, fileTitles);
  if (input.lyricsChecked) plan.lyrics = MakeLyricsRecords(input, fileTitles);
  return plan;
}

void CreateOutputFolders(const ConversionInput& input, const ConversionPlan& plan) {
  std::vector<std::string> folders{AlbumFolder(input)};
  for (const PlannedOutput& output : plan.outputs) folders.push_back(JoinPath(input.savePath, output.folder));
  for (const std::string& folder : folders) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) ::mkdir(folder.c_str(), 0777);
  }
}
