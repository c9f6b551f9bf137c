#pragma once

#include <cstdint>
#include <string>

// One item of an APE file's tag: a key compared without regard to case, and
// value bytes (UTF-8 for texts).
struct ApeTagItem {
  static constexpr std::uint32_t READ_ONLY = 1;

  std::u16string key;
  std::string value;
  std::uint32_t flags = 0;

  bool IsReadOnly() const { return (flags & READ_ONLY) != 0; }
};
