#pragma once

#include <string>
#include <vector>

// How one album of a batch ended, for the summary, the log and the queue.
struct AlbumOutcome {
  enum class State { Done, Skipped, Failed };
  State state = State::Failed;
  std::vector<std::string> reasons;  // a failed album's, one per failed track or the refusal
  int tracksDone = 0;
};
