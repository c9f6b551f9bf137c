#pragma once

#include <cstdint>

#include "verify/disc_toc.h"

// The freedb (CDDB) disc id of a consistent table of contents, over all its
// tracks, data tracks included, and the disc's own lead-out.
std::uint32_t CddbDiscId(const DiscToc& toc);
