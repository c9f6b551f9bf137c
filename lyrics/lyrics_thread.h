#pragma once

#include <memory>

#include "core/lyrics_request.h"
#include "lyrics/lyrics_batch.h"
#include "lyrics/lyrics_server.h"

// The work of one lyrics thread: downloads the lyrics its record asks for.
// Failures are quiet; the result is always 0.
int LyricsThreadProc(const LyricsRequest* request, const LyricsServer& server);

// The lyrics step of a conversion, once its rip has started: one detached
// thread per record, each holding a share of the block so that it lives
// until the last of them has ended.
std::shared_ptr<LyricsBatch> StartLyricsDownloads(LyricsBlock records, const LyricsServer& server);
