#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/cd_device.h"

// A sector's subchannel as a drive's READ CD gives it raw: 96 bytes, each
// holding one bit of each of the channels P to W.
constexpr std::size_t kRawSubchannelBytes = 96;

// The position the Q channel of raw subchannel bytes holds, when it holds
// one (ADR 1) and its CRC is right; nothing for a frame that carries the
// catalogue number or an ISRC instead, the lead-out, or a damaged frame.
std::optional<SubchannelPosition> PositionInRawSubchannel(const std::uint8_t* raw);
