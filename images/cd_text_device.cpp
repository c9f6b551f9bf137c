#include "images/cd_text_device.h"

#include "images/disc_text.h"

DiscMetadata CdTextDevice::ReadDiscText(const std::string& forcedEncoding) {
  return DecodeCdText(m_device->ReadRawCdText(), forcedEncoding);
}
