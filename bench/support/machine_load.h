#pragma once

#include <string>

// The load averages and the number of cores, printed beside figures the
// load may have swayed.
std::string MachineLoad();
