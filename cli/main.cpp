#include <cstdio>

#include "cli/rip_command.h"

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseRipOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velbrin-rip: %s\n\n%s", parsed.error.c_str(), RipUsage().c_str());
    return EXIT_REFUSED;
  }
  return RunRipCommand(parsed.options);
}
