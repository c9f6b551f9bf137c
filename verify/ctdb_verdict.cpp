#include "verify/ctdb_verdict.h"

CtdbVerdict CtdbVerdict::Of(const CtdbLookup& lookup, const std::string& tocText, const CtdbDiscCrc& crc) {
  if (lookup.outcome == CtdbLookup::Outcome::NotInDatabase) return {Kind::NotInDatabase};
  if (lookup.outcome == CtdbLookup::Outcome::NotChecked || !crc.Complete()) return {};
  CtdbVerdict verdict{Kind::NotInDatabase};
  for (const CtdbEntry& entry : lookup.entries) {
    if (entry.toc != tocText) continue;
    const std::optional<std::int64_t> offset = crc.OffsetOf(entry.crc32);
    if (!offset) {
      if (verdict.kind == Kind::NotInDatabase) verdict.kind = Kind::Differs;
      continue;
    }
    if (verdict.kind != Kind::Accurate) verdict = CtdbVerdict{Kind::Accurate, 0, *offset};
    verdict.confidence += entry.confidence;
  }
  return verdict;
}

std::string CtdbVerdictText(const CtdbVerdict& verdict) {
  switch (verdict.kind) {
    case CtdbVerdict::Kind::Accurate: {
      std::string text = "CTDB: 准确 (可信度 " + std::to_string(verdict.confidence);
      if (verdict.offset != 0) text += ", 偏移 " + std::to_string(verdict.offset);
      return text + ")";
    }
    case CtdbVerdict::Kind::Differs: return "CTDB: 不符";
    case CtdbVerdict::Kind::NotInDatabase: return "CTDB: 数据库中没有";
    case CtdbVerdict::Kind::NotChecked: return "CTDB: 未校验";
  }
  return {};
}
