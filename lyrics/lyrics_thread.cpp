/*
 * Fans a block of records out to detached threads, one downloader each, and gives the caller the
 * batch object that counts them down.
 */
#include "lyrics/lyrics_thread.h"

#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "lyrics/lyrics_downloader.h"

namespace {

template <std::size_t Width>
std::string_view FieldText(const char (&field)[Width]) {
  // A field filled to its full width has no terminator, so the length search stops at Width.
  return std::string_view(field, strnlen(field, Width));
}

}  // namespace

int LyricsThreadProc(const LyricsRequest* request, const LyricsServer& server) {
  const CLyricsDownloader downloader(server);
  downloader.SearchAndDownload(FieldText(request->title), FieldText(request->singer),
                               std::string(FieldText(request->path)));
  return 0;
}

std::shared_ptr<LyricsBatch> StartLyricsDownloads(LyricsBlock records, const LyricsServer& server) {
  auto batch = std::make_shared<LyricsBatch>();
  if (!records) return batch;
  for (std::size_t index = 0; index < records->size(); ++index) {
    // Counted before the thread exists: counted inside it, a Wait() could see zero too early.
    batch->ThreadStarted();
    try {
      std::thread([records, index, server, batch]() mutable {
        LyricsThreadProc(&(*records)[index], server);
        // Let go first, so that once Wait() returns this thread no longer holds the records.
        records.reset();
        batch->ThreadEnded();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this track goes without lyrics, like any other
      // lyrics failure.
      batch->ThreadEnded();
    }
  }
  return batch;
}
