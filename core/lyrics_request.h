#pragma once

#include <memory>
#include <vector>

#include "core/path_limits.h"

// The record of one track's lyrics download: each field holds its text and a
// zero byte within its width (a longer text is cut to the width less one) and
// zeros after it. Title and singer are in the tag code page, the path UTF-8.
struct LyricsRequest {
  char title[30];
  char singer[30];
  char path[kMaxPathBytes];
};
static_assert(sizeof(LyricsRequest) == 60 + kMaxPathBytes);

// The records of one conversion, record n at index n-1; shared by the lyrics
// threads so it lives until the last of them has ended.
using LyricsBlock = std::shared_ptr<const std::vector<LyricsRequest>>;
