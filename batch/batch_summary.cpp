#include "batch/batch_summary.h"

#include <filesystem>

#include "language/translated.h"
#include "verify/rip_log.h"

namespace {

std::string StateText(AlbumOutcome::State state) {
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

}  // namespace

std::string AlbumLine(const BatchAlbum& album, const AlbumOutcome& outcome) {
  std::string line = StateText(outcome.state) + "\t" + album.place.Path() + "\t" + album.job.image.string();
  for (std::size_t i = 0; i < outcome.reasons.size(); ++i) line += (i == 0 ? std::string("\t") : Translated("BatchSummary", "；")) + outcome.reasons[i];
  return line;
}

std::string BatchSummaryText(const std::vector<BatchAlbum>& albums, const std::vector<AlbumOutcome>& outcomes,
                             const std::vector<std::string>& problems) {
  std::string text;
  int counts[3] = {0, 0, 0};
  for (std::size_t i = 0; i < albums.size() && i < outcomes.size(); ++i) {
    text += AlbumLine(albums[i], outcomes[i]) + "\n";
    ++counts[static_cast<int>(outcomes[i].state)];
  }
  for (const std::string& problem : problems) text += Translated("BatchSummary", "问题") + "\t" + problem + "\n";
  text += Substituted(Translated("BatchSummary", "共 %1 张专辑：完成 %2，已跳过 %3，失败 %4；问题 %5"),
                     {std::to_string(albums.size()), std::to_string(counts[0]), std::to_string(counts[1]),
                      std::to_string(counts[2]), std::to_string(problems.size())}) +
          "\n";
  return text;
}

std::string BatchLogPath(const std::string& savePath) {
  return (std::filesystem::path(savePath) / "velbrin-batch.log").string();
}

std::string WriteBatchLog(const std::string& savePath, const std::string& text) {
  return WriteRipLog(BatchLogPath(savePath), text);
}
