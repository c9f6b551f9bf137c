#include "images/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <utility>

namespace {

// A source decodes on one thread at a time, so the lines its failure caused
// are its thread's.
thread_local std::string t_firstError;

void KeepFirstError(void* context, int level, const char* format, va_list arguments) {
  (void)context;
  if (level > AV_LOG_ERROR || !t_firstError.empty()) return;
  char line[256];
  int printPrefix = 0;
  av_log_format_line2(nullptr, level, format, arguments, line, sizeof line, &printPrefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  t_firstError = std::move(text);
}

}  // namespace

void CaptureFfmpegLog() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(KeepFirstError); });
}

std::string TakeFfmpegError() { return std::exchange(t_firstError, {}); }
