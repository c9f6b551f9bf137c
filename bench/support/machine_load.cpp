/*
 * Formats three load averages with the online core count, or gives "unknown" when fewer than three
 * averages arrive.
 */
#include "bench/support/machine_load.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string MachineLoad() {
  double load[3] = {};
  if (::getloadavg(load, 3) != 3) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f on %ld cores", load[0], load[1], load[2], ::sysconf(_SC_NPROCESSORS_ONLN));
  return text;
}
