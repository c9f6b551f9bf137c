/*
 * Chooses a run's read settings, looking up a drive's stored offset by its identity name; with
 * none stored, the offset is 0.
 */
#include "conversion/conversion_request.h"

#include "core/cd_drive.h"
#include "core/rip_run.h"
#include "settings/settings_store.h"

ReadSettings RequestReadSettings(const CCdDrive& drive, bool verifyOnly) {
  const std::optional<DriveIdentity> identity = drive.GetDriveIdentity();
  if (verifyOnly || !identity) return DefaultReadSettings(drive);
  const std::optional<int> stored = SettingsStore().DriveOffset(QString::fromStdString(identity->Name()));
  return DefaultReadSettings(drive, stored.value_or(0));
}
