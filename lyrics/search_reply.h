#pragma once

#include <optional>
#include <string>
#include <string_view>

// The lyrics file a search reply's body names, as the request target that
// asks the server for it: what follows the first host name up to the first
// ".lrc", or the rest of the body when that ".lrc" comes earlier. Nothing
// when either is missing or the path is not a plain path on that server.
std::optional<std::string> LyricsFileTarget(std::string_view searchReply, std::string_view host);
