#pragma once

#include <array>
#include <string_view>

// The ID3v1 genres by number: 0 to 79 of ID3v1 itself, 80 to 147 its
// customary extensions.
extern const std::array<std::u16string_view, 148> Id3GenreNames;

// The genre's name, or "Undefined" for a number beyond the table.
std::u16string_view Id3GenreName(unsigned genre);
