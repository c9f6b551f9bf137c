#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "verify/disc_toc.h"

// One pressing the CUETools database knows for a table of contents.
struct CtdbEntry {
  std::uint32_t crc32 = 0;  // of the disc's window (see CtdbDiscCrc)
  int confidence = 0;       // how many rips agreed
  std::string toc;          // as CtdbTocText writes it
  std::vector<std::uint32_t> trackCrcs;
  int npar = 0;    // repair data's parity words, not used yet
  int stride = 0;  // samples per repair stride
};

// The entries of a lookup2.php reply (version 3): every <entry> element's
// attributes. Nothing when an entry lacks its crc32, confidence or toc, or
// one of them is not a number: a damaged reply proves nothing.
std::optional<std::vector<CtdbEntry>> ParseCtdbReply(std::string_view xml);

// The database's form of a table of contents: the start sector of each track
// (the lead-in not counted), a data track's with a leading "-", then the
// lead-out, joined by ":".
std::string CtdbTocText(const DiscToc& toc);
