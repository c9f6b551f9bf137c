#pragma once

#include <string_view>

// The disc of a set, or the side of a record, that a file name gives:
// "Disk 1", "CD2", "cd_02", "Disc-3", "Side A" (side A is 1, B 2...), in
// any letter case; 0 when it gives none.
int DiscNumberInName(std::string_view name);
