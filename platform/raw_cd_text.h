#pragma once

#include <string>
#include <vector>

// CD-Text as the bytes the disc or image holds, before any decoding: libcdio
// reads them as Latin-1, and a Chinese disc's GBK or Big5 text only comes
// back right when those bytes are decoded again.
struct RawCdTextFields {
  std::string title;
  std::string performer;
  std::string songwriter;
  std::string isrc;
};

struct RawCdText {
  RawCdTextFields disc;
  std::vector<RawCdTextFields> tracks;  // tracks[0] is the disc's first track
  std::string catalog;                  // UPC/EAN
  std::string genre;
  std::string discId;
};
