#include "images/cd_text_device.h"

#include "images/disc_text.h"

// CD-Text's codes first; the ones the drive read from the subchannel fill
// what CD-Text leaves out.
DiscMetadata CdTextDevice::ReadDiscText(const std::string& forcedEncoding) {
  DiscMetadata text = DecodeCdText(m_device->ReadRawCdText(), forcedEncoding);
  const DiscMetadata codes = m_device->ReadDiscText(forcedEncoding);
  if (text.catalog.empty()) text.catalog = codes.catalog;
  for (std::size_t i = 0; i < codes.tracks.size(); ++i) {
    if (codes.tracks[i].isrc.empty()) continue;
    if (text.tracks.size() <= i) text.tracks.resize(i + 1);
    if (text.tracks[i].isrc.empty()) text.tracks[i].isrc = codes.tracks[i].isrc;
  }
  return text;
}
