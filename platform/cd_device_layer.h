#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cd_device.h"

// What the program needs of the operating system's CD access: the drives
// there are, and opening one (or a disc image) by name.
class CdDeviceLayer {
 public:
  virtual ~CdDeviceLayer() = default;
  // Device paths of the machine's CD drives, in ascending order.
  virtual std::vector<std::string> ListDrives() = 0;
  // Null when nothing by that name can be opened.
  virtual std::unique_ptr<CdDevice> OpenDevice(const std::string& name) = 0;
  // Why the last OpenDevice gave null, when the layer can say more than
  // that nothing opened (an image refused, and for what); else empty.
  virtual std::string LastOpenError() const { return {}; }
};
