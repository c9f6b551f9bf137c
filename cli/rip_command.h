#pragma once

#include "cli/rip_options.h"

class CCdDrive;

// Exit statuses of velbrin-rip.
enum RipExitStatus {
  EXIT_ALL_WRITTEN = 0,
  EXIT_TRACK_FAILED = 1,
  EXIT_REFUSED = 2,  // bad arguments or input the Start checks refuse
  EXIT_NOT_CHECKED = 3,  // --verify: some track could not be checked
};

// Runs what the options ask for on the program's drive, a conversion
// through the same Conversion the dialog starts, and prints its messages
// and progress on standard error, results on standard output.
int RunRipCommand(const RipOptions& options, CCdDrive& drive);
