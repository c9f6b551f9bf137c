#pragma once

#include <string>
#include <vector>

// velbrin-rip --batch: the exit status of the whole batch (see BatchUsage).
int RunBatchCommand(const std::vector<std::string>& args);
