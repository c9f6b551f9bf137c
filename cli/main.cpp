#include <cstdio>

#include "cli/rip_command.h"
#include "core/cd_drive.h"
#include "images/image_device_layer.h"
#include "platform/cdio_device_layer.h"

int main(int argc, char** argv) {
  const ParsedOptions parsed = ParseRipOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velbrin-rip: %s\nsee velbrin-rip --help\n", parsed.error.c_str());
    return EXIT_REFUSED;
  }
  // The program's one drive: its devices, and album images beside them.
  CCdDrive drive;
  drive.UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  return RunRipCommand(parsed.options, drive);
}
