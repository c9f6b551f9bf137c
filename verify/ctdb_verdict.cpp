/*
 * Judges a rip against the entries the CUETools database gave and words the result for display. Of
 * looks for an offset at which the disc's CRC matches each entry with the same table of contents;
 * CtdbVerdictText then picks the sentence.
 */
#include "verify/ctdb_verdict.h"

#include "language/translated.h"

CtdbVerdict CtdbVerdict::Of(const CtdbLookup& lookup, const std::string& tocText, const CtdbDiscCrc& crc) {
  if (lookup.outcome == CtdbLookup::Outcome::NotInDatabase) return {Kind::NotInDatabase};
  // Without the check for Complete an unfinished rip would match no entry and pass for one that
  // differs.
  if (lookup.outcome == CtdbLookup::Outcome::NotChecked || !crc.Complete()) return {};
  CtdbVerdict verdict{Kind::NotInDatabase};
  for (const CtdbEntry& entry : lookup.entries) {
    if (entry.toc != tocText) continue;
    const std::optional<std::int64_t> offset = crc.OffsetOf(entry.crc32);
    if (!offset) {
      if (verdict.kind == Kind::NotInDatabase) verdict.kind = Kind::Differs;
      continue;
    }
    // The first match sets the offset and replaces an earlier Differs; later matches only add
    // confidence. Confidences of 5 at offset 0 and then 3 at offset 6 give 8 at offset 0.
    if (verdict.kind != Kind::Accurate) verdict = CtdbVerdict{Kind::Accurate, 0, *offset};
    verdict.confidence += entry.confidence;
  }
  return verdict;
}

std::string CtdbVerdictText(const CtdbVerdict& verdict) {
  switch (verdict.kind) {
    case CtdbVerdict::Kind::Accurate: {
      const std::string confidence = std::to_string(verdict.confidence);
      if (verdict.offset == 0) return Substituted(Translated("CtdbVerdict", "CTDB: 准确 (可信度 %1)"), {confidence});
      return Substituted(Translated("CtdbVerdict", "CTDB: 准确 (可信度 %1, 偏移 %2)"), {confidence, std::to_string(verdict.offset)});
    }
    case CtdbVerdict::Kind::Differs: return Translated("CtdbVerdict", "CTDB: 不符");
    case CtdbVerdict::Kind::NotInDatabase: return Translated("CtdbVerdict", "CTDB: 数据库中没有");
    case CtdbVerdict::Kind::NotChecked: return Translated("CtdbVerdict", "CTDB: 未校验");
  }
  return {};
}
