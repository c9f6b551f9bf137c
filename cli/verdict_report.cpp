/*
 * Reduces per-track verdicts, paired with the disc's tracks by index, to one exit status; data
 * tracks hold a place but don't count.
 */
#include "cli/verdict_report.h"

#include "cli/rip_command.h"

namespace {

using Kind = TrackVerdict::Kind;

}  // namespace

int VerifyExitStatus(const DiscToc& toc, const std::vector<TrackVerdict>& verdicts) {
  bool unchecked = false;
  for (std::size_t i = 0; i < toc.tracks.size() && i < verdicts.size(); ++i) {
    if (!toc.tracks[i].isAudio) continue;
    if (verdicts[i].kind == Kind::NotAccurate || verdicts[i].kind == Kind::NotInDatabase) return EXIT_TRACK_FAILED;
    // Only remembered, since a later track may still fail and that outranks it.
    unchecked = unchecked || verdicts[i].kind == Kind::NotChecked;
  }
  return unchecked ? EXIT_NOT_CHECKED : EXIT_ALL_WRITTEN;
}
