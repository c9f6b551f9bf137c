#include "cli/verdict_report.h"

#include "cli/rip_command.h"

namespace {

using Kind = TrackVerdict::Kind;

}  // namespace

std::string VerdictText(const TrackVerdict& verdict) {
  switch (verdict.kind) {
    case Kind::Accurate: return "accurate (confidence " + std::to_string(verdict.confidence) + ")";
    case Kind::NotAccurate: return "not accurate";
    case Kind::NotInDatabase: return "not in database";
    case Kind::NotChecked: break;
  }
  return "not checked";
}

std::string DiscVerdictText(const CtdbVerdict& verdict) {
  switch (verdict.kind) {
    case CtdbVerdict::Kind::Accurate: {
      std::string text = "CTDB: accurate (confidence " + std::to_string(verdict.confidence);
      if (verdict.offset != 0) text += ", offset " + std::to_string(verdict.offset);
      return text + ")";
    }
    case CtdbVerdict::Kind::Differs: return "CTDB: differs";
    case CtdbVerdict::Kind::NotInDatabase: return "CTDB: not in database";
    case CtdbVerdict::Kind::NotChecked: break;
  }
  return "CTDB: not checked";
}

int VerifyExitStatus(const DiscToc& toc, const std::vector<TrackVerdict>& verdicts) {
  bool unchecked = false;
  for (std::size_t i = 0; i < toc.tracks.size() && i < verdicts.size(); ++i) {
    if (!toc.tracks[i].isAudio) continue;
    if (verdicts[i].kind == Kind::NotAccurate || verdicts[i].kind == Kind::NotInDatabase) return EXIT_TRACK_FAILED;
    unchecked = unchecked || verdicts[i].kind == Kind::NotChecked;
  }
  return unchecked ? EXIT_NOT_CHECKED : EXIT_ALL_WRITTEN;
}
