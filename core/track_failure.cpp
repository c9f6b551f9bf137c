#include "core/track_failure.h"

const char* TrackFailureText(TrackFailure reason) {
  switch (reason) {
    case TrackFailure::None:
      return "";
    case TrackFailure::UnreadableSectors:
      return "有无法读取的扇区";
    case TrackFailure::TempFileWrite:
      return "无法写入临时文件";
    case TrackFailure::TempFolderFull:
      return "临时目录已满";
    case TrackFailure::OutputFile:
      return "无法写入输出文件";
    case TrackFailure::EncoderFailed:
      return "编码失败";
    case TrackFailure::TagNotWritten:
      return "无法写入标签";
    case TrackFailure::DiskFull:
      return "磁盘已满";
    case TrackFailure::NameNotAllowed:
      return "文件名不允许";
    case TrackFailure::NameTooLong:
      return "名称太长";
    case TrackFailure::TooLong:
      return "曲目太长";
    case TrackFailure::Stopped:
      return "转换被中断";
    case TrackFailure::ImageIncomplete:
      return "整轨映像缺少失败的曲目";
  }
  return "";
}
