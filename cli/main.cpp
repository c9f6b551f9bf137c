/*
 * Chooses the language, then hands the arguments to the batch command or to the rip command, whose
 * exit status becomes the program's.
 */
#include <cstdio>

#include "cli/batch_command.h"
#include "cli/batch_options.h"
#include "cli/rip_command.h"
#include "core/cd_drive.h"
#include "images/image_device_layer.h"
#include "language/run_language.h"
#include "language/translated.h"
#include "platform/cdio_device_layer.h"

int main(int argc, char** argv) {
  // Comes before any parsing, since error messages are already translated then.
  ChooseLanguage(LanguageFromEnvironment());
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Asked first, as a batch has its own options and returns before the drive below is made.
  if (IsBatchCommand(args)) return RunBatchCommand(args);
  const ParsedOptions parsed = ParseRipOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "velbrin-rip: %s\n%s\n", parsed.error.c_str(), Translated("Main", "see velbrin-rip --help").c_str());
    return EXIT_REFUSED;
  }
  // The program's one drive: its devices, and album images beside them.
  CCdDrive drive;
  drive.UseDeviceLayer(std::make_unique<ImageDeviceLayer>(std::make_unique<CdioDeviceLayer>()));
  return RunRipCommand(parsed.options, drive);
}
