#pragma once

#include <string_view>

// Texts of the tag formats are zero-terminated: nothing after the first zero
// unit counts, and a view without one ends where it ends.
template <typename Char>
std::basic_string_view<Char> UpToTerminator(std::basic_string_view<Char> text) {
  return text.substr(0, text.find(Char{0}));
}
