#pragma once

#include <string>
#include <vector>

#include "metadata/release.h"

// What one service said about a disc.
struct SourceAnswer {
  enum class Outcome {
    Found,     // releases holds at least one candidate
    NotFound,  // the service does not know the disc
    NotAsked,  // the lookup did not ask it (reason says why)
    Failed,    // it could not be asked, or its reply made no sense
  };

  Outcome outcome = Outcome::NotAsked;
  std::vector<Release> releases;
  std::string reason;  // for the status line and the log when not found
  bool fromCache = false;

  static SourceAnswer Found(std::vector<Release> releases, bool fromCache) {
    return {Outcome::Found, std::move(releases), {}, fromCache};
  }
  static SourceAnswer Not(Outcome outcome, std::string reason) { return {outcome, {}, std::move(reason), false}; }
};
