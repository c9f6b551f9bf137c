#pragma once

#include <cstddef>

// Linux's limits on what the program names: a path of fewer bytes than
// kMaxPathBytes (its terminator takes the last), a file name of at most
// kMaxNameBytes.
constexpr std::size_t kMaxPathBytes = 4096;
constexpr std::size_t kMaxNameBytes = 255;
