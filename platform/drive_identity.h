#pragma once

#include <string>

// Who made a CD drive and which model it is, as the drive itself says
// (its SCSI inquiry data, through libcdio). Drive offsets are kept by it.
struct DriveIdentity {
  std::string vendor;
  std::string model;

  // "vendor model", the name a drive's settings are kept under.
  std::string Name() const;
};
