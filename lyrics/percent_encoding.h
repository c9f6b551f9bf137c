#pragma once

#include <string>
#include <string_view>

// The bytes with each one that keep() refuses written as "%XX" (upper-case
// hex), as a request line carries it.
std::string PercentEncoded(std::string_view bytes, bool (*keep)(unsigned char byte));
