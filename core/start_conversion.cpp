#include "core/start_conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "core/rip_run.h"
#include "platform/code_page.h"

namespace {

const char* const kNotACdMessage = "请确保光驱中的是CD碟!";
const char* const kNoFormatMessage = "请至少选择一种转换方式!";
const char* const kNoFolderMessage = "请确认已经选择保存目录或者已经填写专集名称";

const OutputFormatRow* FormatRow(const ConversionInput& input, FormatTable formats) {
  for (const OutputFormatRow& row : formats) {
    if (input.format == row.format) return &row;
  }
  return nullptr;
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
  if (!CanWriteIn(input.savePath)) return "无法写入保存目录“" + input.savePath + "”，请检查它是否存在、可写并且还有空间";
  const std::string temp = input.tempFolderBase.empty() ? TempFolderBase() : input.tempFolderBase;
  if (!CanWriteIn(temp)) return "无法写入临时目录“" + temp + "”，请检查它是否存在、可写并且还有空间";
  return {};
}

ConversionInput::Track TrackOfRow(const ConversionInput& input, int row) {
  const auto index = static_cast<std::size_t>(row - 1);
  return index < input.tracks.size() ? input.tracks[index] : ConversionInput::Track{};
}

std::string SameOutputMessage(const ConversionInput& input, const char* extension) {
  std::map<std::string, int> rowOfPath;
  for (int row = 1; row <= input.trackCount; ++row) {
    const std::string path = OutputPath(input.savePath, input.albumName, TrackOfRow(input, row).title, extension);
    if (path.empty()) continue;
    const auto [known, inserted] = rowOfPath.emplace(path, row);
    if (!inserted) {
      return "第" + std::to_string(known->second) + "行和第" + std::to_string(row) +
             "行的标题相同，转换结果会写入同一个文件，请修改其中一个标题";
    }
  }
  return {};
}

// Tracks whose title names no file fail without being read.
std::vector<TrackFailure> UnnamedTrackFailures(const CTrackJob& job) {
  std::vector<TrackFailure> failures(static_cast<std::size_t>(job.GetCount()), TrackFailure::None);
  for (int track = 1; track <= job.GetCount(); ++track) {
    if (job.GetPath(track).empty()) failures[static_cast<std::size_t>(track - 1)] = TrackFailure::NameNotAllowed;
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

LyricsBlock MakeLyricsRecords(const ConversionInput& input) {
  auto records = std::make_shared<std::vector<LyricsRequest>>(static_cast<std::size_t>(input.trackCount));
  for (int row = 1; row <= input.trackCount; ++row) {
    const ConversionInput::Track track = TrackOfRow(input, row);
    LyricsRequest& record = (*records)[static_cast<std::size_t>(row - 1)];
    FillTagTextField(record.title, track.title);
    FillTagTextField(record.singer, track.singer);
    // A path that does not fit is left empty rather than cut, so the lyrics
    // never land in a file of another name.
    FillField(record.path, OutputPath(input.savePath, input.albumName, track.title, ".lrc"));
  }
  return records;
}

AlbumTags JobAlbumTags(const ConversionInput& input) {
  AlbumTags tags = input.albumTags;
  tags.album = input.albumName;
  return tags;
}

// Why the input cannot be converted, checked in the order the user meets
// the controls; empty when it can.
std::string RefusalOf(const ConversionInput& input, FormatTable formats) {
  if (input.trackCount <= 0) return kNotACdMessage;
  const OutputFormatRow* format = FormatRow(input, formats);
  if (format == nullptr) return kNoFormatMessage;
  if (input.savePath.empty() || input.albumName.empty()) return kNoFolderMessage;
  if (!NamesFileInFolder(input.albumName)) {
    return "专集名称不能是“.”或“..”，也不能含有“/”或控制字符，请修改专集名称";
  }
  if (std::string unwritable = UnwritableFolderMessage(input); !unwritable.empty()) return unwritable;
  return SameOutputMessage(input, format->extension);
}

}  // namespace

std::string MissingModuleMessage(const std::string& missingModule) {
  return "找不到编码模块“" + missingModule + "”，无法开始转换";
}

std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension) {
  if (!NamesFileInFolder(title)) return {};
  std::string path = JoinPath(JoinPath(savePath, albumName), title + extension);
  return path.size() < kMaxPathBytes ? path : std::string();
}

ConversionPlan PlanConversion(const ConversionInput& input, FormatTable formats) {
  ConversionPlan plan;
  plan.refusal = RefusalOf(input, formats);
  if (!plan.refusal.empty()) return plan;
  plan.format = FormatRow(input, formats);
  plan.job.Allocate(input.trackCount);
  plan.job.SetAlbumTags(JobAlbumTags(input));
  for (int row = 1; row <= input.trackCount; ++row) {
    const ConversionInput::Track track = TrackOfRow(input, row);
    plan.job.SetTrack(row, OutputPath(input.savePath, input.albumName, track.title, plan.format->extension),
                      track.singer, track.title);
  }
  plan.knownFailures = UnnamedTrackFailures(plan.job);
  if (input.lyricsChecked) plan.lyrics = MakeLyricsRecords(input);
  return plan;
}

void CreateAlbumFolder(const ConversionInput& input) {
  const std::string folder = AlbumFolder(input);
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) ::mkdir(folder.c_str(), 0777);
}
