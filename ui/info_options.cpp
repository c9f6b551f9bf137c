/*
 * Goes through the arguments in order and answers the first help or version option with status 0,
 * so later ones do not count. Other arguments are passed over, and without a match the result is
 * nullopt.
 */
#include "ui/info_options.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kHelp =
    "用法：velbrin [映像文件]\n"
    "把CD音轨或专辑映像（CUE、APE、FLAC、WAV……）转换为MP3、FLAC或APE文件的窗口程序。\n"
    "\n"
    "  映像文件      启动时打开的光盘映像或专辑映像\n"
    "  --help        显示此帮助并退出\n"
    "  --version     显示版本并退出\n"
    "\n"
    "命令行转换请用 velbrin-rip（见 velbrin-rip --help）。\n";

}  // namespace

std::optional<int> AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("velbrin %s\n", VELBRIN_VERSION);
      return 0;
    }
  }
  return std::nullopt;
}
