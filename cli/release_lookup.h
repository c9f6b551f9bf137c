#pragma once

#include <optional>

#include "cli/rip_options.h"
#include "metadata/release.h"
#include "platform/disc_metadata.h"

class CCdDrive;

// What the disc lookup gave a rip from the command line.
struct LookedUpText {
  bool refused = false;            // the options chose a release the lookup did not find (said why)
  std::optional<Release> release;  // the one chosen, or the one found alone
};

// Looks the open disc up where the options ask for it (by default for a
// drive, and for an image whose text names no track), with its status
// lines on standard error, and puts the release into the disc's text: one
// chosen with --release or --release-id replaces it, one found alone fills
// what it left empty, and of several none is used unless chosen.
LookedUpText LookUpDiscText(const CCdDrive& drive, const RipOptions& options, DiscMetadata& text);

// --list-releases: one numbered line per release found, the number that
// --release takes. EXIT_REFUSED when none was found.
int ListReleases(const CCdDrive& drive, const RipOptions& options);
