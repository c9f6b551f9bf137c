/*
 * Turns a batch's outcomes into text for people and writes it as the log. BatchSummaryText puts
 * together one AlbumLine per album, a line per problem and the counts, and WriteBatchLog passes
 * finished text on to the rip log's writer. Albums and outcomes belong together by index, so both
 * lists must keep the batch's order.
 */
#include "batch/batch_summary.h"

#include <filesystem>

#include "language/translated.h"
#include "verify/rip_log.h"

std::string AlbumStateText(AlbumOutcome::State state) {
  switch (state) {
    case AlbumOutcome::State::Done:
      return Translated("BatchSummary", "完成");
    case AlbumOutcome::State::Skipped:
      return Translated("BatchSummary", "已跳过");
    case AlbumOutcome::State::Failed:
      return Translated("BatchSummary", "失败");
  }
  return "";
}

std::string ReasonsText(const AlbumOutcome& outcome) {
  std::string text;
  // The separator goes before each reason but the first, so a single reason stands alone.
  for (const std::string& reason : outcome.reasons) text += (text.empty() ? "" : Translated("BatchSummary", "；")) + reason;
  return text;
}

std::string AlbumLine(const BatchAlbum& album, const AlbumOutcome& outcome) {
  std::string line = AlbumStateText(outcome.state) + "\t" + album.place.Path() + "\t" + album.job.image.string();
  // The fourth field is there only when there are reasons; other lines end after the image path.
  if (!outcome.reasons.empty()) line += "\t" + ReasonsText(outcome);
  return line;
}

std::string BatchCountsText(const std::vector<AlbumOutcome>& outcomes, std::size_t problems) {
  int counts[3] = {0, 0, 0};
  // Indexed by the enum's order, Done 0, Skipped 1, Failed 2; reordering the states would swap the
  // numbers, and a fourth would need a larger array.
  for (const AlbumOutcome& outcome : outcomes) ++counts[static_cast<int>(outcome.state)];
  return Substituted(Translated("BatchSummary", "共 %1 张专辑：完成 %2，已跳过 %3，失败 %4；问题 %5"),
                     {std::to_string(outcomes.size()), std::to_string(counts[0]), std::to_string(counts[1]),
                      std::to_string(counts[2]), std::to_string(problems)});
}

std::string BatchSummaryText(const std::vector<BatchAlbum>& albums, const std::vector<AlbumOutcome>& outcomes,
                             const std::vector<std::string>& problems) {
  std::string text;
  // Stops at the shorter list, while the counts below cover all outcomes.
  for (std::size_t i = 0; i < albums.size() && i < outcomes.size(); ++i) text += AlbumLine(albums[i], outcomes[i]) + "\n";
  for (const std::string& problem : problems) text += Translated("BatchSummary", "问题") + "\t" + problem + "\n";
  return text + BatchCountsText(outcomes, problems.size()) + "\n";
}

std::string BatchLogPath(const std::string& savePath) {
  // Joining as a path adds a separator only where needed: "/out" and "/out/" give the same file.
  return (std::filesystem::path(savePath) / "velbrin-batch.log").string();
}

std::string WriteBatchLog(const std::string& savePath, const std::string& text) {
  return WriteRipLog(BatchLogPath(savePath), text);
}
