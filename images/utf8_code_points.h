#pragma once

#include <string_view>
#include <vector>

// The code points of well-formed UTF-8 (as iconv produces it); a broken
// sequence at the end is dropped.
std::vector<char32_t> Utf8CodePoints(std::string_view utf8);
