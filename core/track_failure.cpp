/*
 * Turns a failure reason into a short text for the user, passing a fixed Chinese text through
 * Translated for each reason but None.
 */
#include "core/track_failure.h"

#include "language/translated.h"

std::string TrackFailureText(TrackFailure reason) {
  switch (reason) {
    // No failure gives an empty text, without a lookup.
    case TrackFailure::None:
      return "";
    case TrackFailure::UnreadableSectors:
      return Translated("TrackFailure", "有无法读取的扇区");
    case TrackFailure::TempFileWrite:
      return Translated("TrackFailure", "无法写入临时文件");
    case TrackFailure::TempFolderFull:
      return Translated("TrackFailure", "临时目录已满");
    case TrackFailure::OutputFile:
      return Translated("TrackFailure", "无法写入输出文件");
    case TrackFailure::EncoderFailed:
      return Translated("TrackFailure", "编码失败");
    case TrackFailure::TagNotWritten:
      return Translated("TrackFailure", "无法写入标签");
    case TrackFailure::DiskFull:
      return Translated("TrackFailure", "磁盘已满");
    case TrackFailure::NameNotAllowed:
      return Translated("TrackFailure", "文件名不允许");
    case TrackFailure::NameTooLong:
      return Translated("TrackFailure", "名称太长");
    case TrackFailure::TooLong:
      return Translated("TrackFailure", "曲目太长");
    case TrackFailure::Stopped:
      return Translated("TrackFailure", "转换被中断");
    case TrackFailure::ImageIncomplete:
      return Translated("TrackFailure", "整轨映像缺少失败的曲目");
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. The switch
  // has no default, so a compiler that warns of unhandled enumerators can point out a newly added
  // reason.
  return "";
}
