#pragma once

#include <filesystem>
#include <optional>

// The cover image a source folder (of an album image or cue sheet) holds:
// a regular file named cover, folder or front with the extension .jpg, .jpeg
// or .png, in any letter case. Preference: by name (cover, folder, front),
// then by extension (.jpg, .jpeg, .png), then the byte-wise smallest file
// name (Cover.jpg before cover.jpg). Empty when there is none.
std::optional<std::filesystem::path> FindCoverImage(const std::filesystem::path& folder);
