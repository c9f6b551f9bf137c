#include "core/start_conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "core/rip_worker.h"
#include "platform/code_page.h"

namespace {

const char* const kNoDiscMessage = "请确保光驱中的是CD碟!";
const char* const kNoFormatMessage = "请至少选择一种转换方式!";
const char* const kNoFolderMessage = "请确认已经选择保存目录或者已经填写专集名称";

std::optional<OutputFormat> FirstTickedFormat(const ConversionInput& input) {
  if (input.mp3Checked) return OutputFormat::Mp3;
  if (input.phoneMp3Checked) return OutputFormat::PhoneMp3;
  if (input.flacChecked) return OutputFormat::Flac;
  if (input.apeChecked) return OutputFormat::Ape;
  return std::nullopt;
}

const char* Extension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Mp3:
    case OutputFormat::PhoneMp3:
      return ".mp3";
    case OutputFormat::Flac:
      return ".flac";
    case OutputFormat::Ape:
      return ".ape";
  }
  return "";
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string AlbumFolder(const ConversionInput& input) { return JoinPath(input.savePath, input.albumName); }

// A title is one file-name component; anything else would write outside the
// album folder or name no file at all.
bool NamesFileInFolder(const std::string& title) {
  return title != "." && title != ".." && title.find('/') == std::string::npos &&
         title.find('\0') == std::string::npos;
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

void CreateAlbumFolder(const ConversionInput& input) {
  const std::string folder = AlbumFolder(input);
  struct stat status {};
  // One level only, and a failure is left to each track's encoder to meet.
  if (::stat(folder.c_str(), &status) != 0) ::mkdir(folder.c_str(), 0777);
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

StartResult Refused(std::string message) {
  StartResult result;
  result.message = std::move(message);
  return result;
}

}  // namespace

std::string OutputPath(const std::string& savePath, const std::string& albumName, const std::string& title,
                       const std::string& extension) {
  if (!NamesFileInFolder(title)) return {};
  std::string path = JoinPath(JoinPath(savePath, albumName), title + extension);
  return path.size() < kMaxPathBytes ? path : std::string();
}

StartResult StartConversion(const ConversionInput& input, const FormatPreparer& prepareFormat) {
  if (input.trackCount <= 0) return Refused(kNoDiscMessage);
  const std::optional<OutputFormat> format = FirstTickedFormat(input);
  if (!format) return Refused(kNoFormatMessage);
  if (input.savePath.empty() || input.albumName.empty()) return Refused(kNoFolderMessage);
  const char* extension = Extension(*format);
  if (std::string clash = SameOutputMessage(input, extension); !clash.empty()) return Refused(std::move(clash));

  ClearFormatHooks();
  const FormatSetup setup = prepareFormat(*format);
  if (!setup.missingModule.empty()) {
    ClearFormatHooks();
    return Refused("找不到编码模块“" + setup.missingModule + "”，无法开始转换");
  }
  CreateAlbumFolder(input);
  if (setup.job != nullptr) {
    setup.job->Allocate(input.trackCount);
    for (int row = 1; row <= input.trackCount; ++row) {
      const ConversionInput::Track track = TrackOfRow(input, row);
      setup.job->SetTrack(row, OutputPath(input.savePath, input.albumName, track.title, extension), track.singer,
                          track.title);
    }
  }
  StartRip();

  StartResult result;
  result.started = true;
  result.format = *format;
  if (input.lyricsChecked) result.lyrics = MakeLyricsRecords(input);
  return result;
}
