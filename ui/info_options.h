#pragma once

#include <optional>

// `velbrin --help` and `velbrin --version` print their text on standard
// output and end the program before any window, or display, is needed.
// Returns the exit status when the arguments ask for one of them.
std::optional<int> AnswerInfoOption(int argc, char** argv);
