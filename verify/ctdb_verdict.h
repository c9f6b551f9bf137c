#pragma once

#include <string>

#include "verify/ctdb_disc_crc.h"
#include "verify/ctdb_lookup.h"

// The disc's verdict against the CUETools database.
struct CtdbVerdict {
  enum class Kind { Accurate, Differs, NotInDatabase, NotChecked };

  Kind kind = Kind::NotChecked;
  int confidence = 0;        // when accurate: of the entries that match
  std::int64_t offset = 0;   // when accurate: samples the matching pressing is moved by

  bool operator==(const CtdbVerdict&) const = default;

  // Only the entries for this very table of contents can be compared; a disc
  // whose rip has no window CRC (a track not read whole) is not checked.
  static CtdbVerdict Of(const CtdbLookup& lookup, const std::string& tocText, const CtdbDiscCrc& crc);
};

// "CTDB: 准确 (可信度 8)", "CTDB: 不符", "CTDB: 数据库中没有", "CTDB: 未校验"; an
// accurate pressing at another offset adds ", 偏移 N".
std::string CtdbVerdictText(const CtdbVerdict& verdict);
