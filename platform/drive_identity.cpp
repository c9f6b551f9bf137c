/*
 * Joins vendor and model with a space only when both are present.
 */
#include "platform/drive_identity.h"

std::string DriveIdentity::Name() const {
  if (vendor.empty()) return model;
  return model.empty() ? vendor : vendor + " " + model;
}
