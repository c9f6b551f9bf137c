#pragma once

#include <cstdint>
#include <functional>

// One raw read of CD-DA sectors [firstSector, firstSector + count) into
// buffer; false when any of them could not be read.
using AudioSectorRead = std::function<bool(int firstSector, std::uint8_t* buffer, int count)>;
