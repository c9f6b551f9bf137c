#pragma once

#include <string>
#include <vector>

#include "batch/album_outcome.h"
#include "batch/batch_run.h"

// A batch's end as the terminal and <save>/velbrin-batch.log tell it: one
// line per album (done, skipped as already done, failed with its reasons),
// one per problem the scan found, and the counts.
std::string BatchSummaryText(const std::vector<BatchAlbum>& albums, const std::vector<AlbumOutcome>& outcomes,
                             const std::vector<std::string>& problems);

// "完成", "已跳过" or "失败".
std::string AlbumStateText(AlbumOutcome::State state);

// A failed album's reasons on one line.
std::string ReasonsText(const AlbumOutcome& outcome);

// The summary's last line: how many albums were done, skipped and failed,
// and how many problems the scan found.
std::string BatchCountsText(const std::vector<AlbumOutcome>& outcomes, std::size_t problems);

// One album's line: its state, folder and source.
std::string AlbumLine(const BatchAlbum& album, const AlbumOutcome& outcome);

// The log's path in the save folder.
std::string BatchLogPath(const std::string& savePath);

// Written beside its name and renamed into place; empty, or why it was not written.
std::string WriteBatchLog(const std::string& savePath, const std::string& text);
