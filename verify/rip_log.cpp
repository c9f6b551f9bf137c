/*
 * Builds the rip log from the gathered facts and, as a separate step, writes finished text to
 * disk. FormatRipLog joins the blocks in reading order: source, settings, table of contents,
 * database results, tracks and summary. Sealed then hashes the whole and appends the hash, so
 * anything added or changed after it breaks the match. Facts that are missing either drop their
 * line or show as "-" or as a reason. WriteRipLog fills a pending file and commits it last.
 */
#include "verify/rip_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include <nettle/sha2.h>

#include "language/translated.h"
#include "platform/pending_file.h"
#include "platform/write_all.h"
#include "verify/peak_levels.h"

namespace {

constexpr int kSectorsPerSecond = 75;

// Only numbers and C strings pass through printf's arguments; the format may
// be a translation, which the compiler cannot check against them.
std::string Printed(const char* format, auto... values) {
  // A std::string passed to snprintf would be undefined behaviour; this turns the mistake into a
  // compile error.
  static_assert(((std::is_arithmetic_v<decltype(values)> || std::is_same_v<decltype(values), const char*>) && ...));
  // Longer output is cut to 127 bytes, so names and paths of unknown length are joined with +
  // outside this function.
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string Hex(std::uint32_t value) { return Printed("%08X", value); }

// mm:ss.ff, the frames in 75ths of a second as CD times are given.
std::string Duration(int sectors) {
  // 20000 sectors are 266 whole seconds and 50 frames, printed as 04:26.50.
  return Printed("%02d:%02d.%02d", sectors / kSectorsPerSecond / 60, sectors / kSectorsPerSecond % 60,
                 sectors % kSectorsPerSecond);
}

std::string Source(const RipLogFacts& facts) {
  if (facts.isImage) return Translated("RipLog", "映像: ") + facts.device + "\n";
  // The unknown text appears only when both names are empty; one name alone is enough to be shown.
  const std::string name = facts.vendor.empty() && facts.model.empty() ? Translated("RipLog", "未知型号") : facts.vendor + " " + facts.model;
  return Translated("RipLog", "驱动器: ") + name + " (" + facts.device + ")\n";
}

std::string TocTable(const DiscToc& toc) {
  std::string text = Translated("RipLog", "目录:\n  曲目  起始扇区  结束扇区  长度      类型\n");
  for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
    const int start = toc.tracks[i].startSector;
    // The last track runs to the lead-out. A track from 0 with the next at 15000 shows 14999 as
    // its last sector and a length of 15000 sectors, 03:20.00.
    const int next = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].startSector : toc.leadOutSector;
    // The c_str() pointers stay valid because their temporary strings live until this whole
    // statement ends.
    text += Printed("  %4zu  %8d  %8d  %s  %s\n", i + 1, start, next - 1, Duration(next - start).c_str(),
                    (toc.tracks[i].isAudio ? Translated("RipLog", "音频") : Translated("RipLog", "数据")).c_str());
  }
  return text + Printed(Translated("RipLog", "  导出区起始扇区 %d\n").c_str(), toc.leadOutSector);
}

std::string LookupLine(const RipLogFacts& facts) {
  std::string text = "AccurateRip: ";
  // The record name is shown whatever the outcome, even when the lookup was off, as long as the
  // disc has an id.
  if (facts.discId) text += facts.discId->RecordName() + "  ";
  switch (facts.lookupOutcome) {
    case AccurateRipLookup::Outcome::Found: return text + Translated("RipLog", "已找到记录\n");
    case AccurateRipLookup::Outcome::NotInDatabase: return text + Translated("RipLog", "数据库中没有这张光盘\n");
    case AccurateRipLookup::Outcome::NotChecked: break;
  }
  // Only an unchecked disc gets this far, so a failure is never printed beside a definite answer.
  const std::string why = LookupFailureText(facts.lookupFailure);
  return text + Translated("RipLog", "未校验") + (!why.empty() ? " (" + why + ")" : std::string()) + "\n";
}

std::string CtdbLine(const RipLogFacts& facts) {
  std::string text = CtdbVerdictText(facts.ctdbVerdict);
  const std::string why = LookupFailureText(facts.ctdbFailure);
  // The failure explains only a missing check; the CRC below is shown with any verdict, so that it
  // can be compared by hand.
  if (facts.ctdbVerdict.kind == CtdbVerdict::Kind::NotChecked && !why.empty()) text += " (" + why + ")";
  if (facts.ctdbCrc) text += "  CRC32 " + Hex(*facts.ctdbCrc);
  return text + "\n";
}

// The last line: the SHA-256 of every byte above it, so that an edit shows.
std::string Sealed(const std::string& text) {
  // To check a log, hash everything up to the start of its last line, the blank line before it
  // included.
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&context, sizeof digest, digest);
  std::string hex;
  // The zero padding matters: byte 10 must print as "0a" for the digest to keep its 64 digits.
  for (const std::uint8_t byte : digest) hex += Printed("%02x", byte);
  return text + Translated("RipLog", "日志校验 (SHA-256): ") + hex + "\n";
}

std::string GapSourceText(GapSource source) {
  switch (source) {
    case GapSource::CueSheet: return "CUE";
    case GapSource::Subchannel: return Translated("RipLog", "子通道");
    case GapSource::SubchannelUnread: return Translated("RipLog", "目录 (驱动器未能报告子通道)");
    case GapSource::TableOfContents: break;
  }
  return Translated("RipLog", "目录");
}

std::string PeakText(const std::optional<int>& peak) {
  if (!peak) return "-";
  // 100.0 comes first to make the division floating point: 16384 gives 50.0%. Rounding also shows
  // 32767 as 100.0%, so that figure does not prove a full-scale sample.
  return Printed("%.1f%%", 100.0 * *peak / PeakLevels::kFullScale);
}

std::string TrackBlock(const RipLogTrack& track) {
  std::string text = Printed(Translated("RipLog", "\n曲目 %d\n").c_str(), track.number);
  // A data track ends here, since none of the lines below apply to it.
  if (!track.isAudio) return text + Translated("RipLog", "  数据曲目，跳过\n");
  // An empty list gives one "-" line; an empty name within the list gives a "-" line of its own,
  // so each format keeps its place.
  if (track.files.empty()) text += Translated("RipLog", "  文件: -\n");
  for (const std::string& file : track.files) text += Translated("RipLog", "  文件: ") + (file.empty() ? std::string("-") : file) + "\n";
  text += Translated("RipLog", "  长度: ") + Duration(track.sectors) + "\n";
  if (track.pregapSectors > 0) text += Translated("RipLog", "  间隙 (INDEX 00): ") + Duration(track.pregapSectors) + "\n";
  for (std::size_t i = 0; i < track.furtherIndexSectors.size(); ++i) {
    // The list starts at INDEX 02, hence i + 2.
    text += Printed("  INDEX %02zu: ", i + 2) + Duration(track.furtherIndexSectors[i]) + "\n";
  }
  if (!track.isrc.empty()) text += "  ISRC: " + track.isrc + "\n";
  text += Translated("RipLog", "  峰值: ") + PeakText(track.peak) + "\n";
  if (track.preEmphasis) text += track.deEmphasized ? Translated("RipLog", "  预加重: 有 (已去加重)\n") : Translated("RipLog", "  预加重: 有\n");
  if (track.sums) {
    text += Translated("RipLog", "  复制 CRC: ") + Hex(track.sums->copyCrc) + "\n";
    // The test CRC is shown only beside a copy CRC, as it means something only in comparison with
    // it.
    if (track.read.testCrc) text += Translated("RipLog", "  测试 CRC: ") + Hex(*track.read.testCrc) + "\n";
    text += "  AccurateRip v1: " + Hex(track.sums->accurateRipV1) + "\n";
    text += "  AccurateRip v2: " + Hex(track.sums->accurateRipV2) + "\n";
  } else {
    text += Translated("RipLog", "  校验和: - (未完整读取)\n");
  }
  text += Translated("RipLog", "  AccurateRip 结果: ") + TrackVerdictText(track.verdict) + "\n";
  text += Printed(Translated("RipLog", "  重读扇区: %d\n  静音扇区: %d\n").c_str(), track.read.rereadSectors, track.read.silencedSectors);
  if (!track.failure.empty()) text += Translated("RipLog", "  失败原因: ") + track.failure + "\n";
  return text;
}

std::string HiddenTrackBlock(const RipLogTrack& track) {
  // Only the first file is named here, unlike in TrackBlock.
  std::string text = Translated("RipLog", "\n隐藏音轨 (音轨1之前)\n  文件: ") + (track.files.empty() ? std::string("-") : track.files.front()) + "\n";
  text += Translated("RipLog", "  长度: ") + Duration(track.sectors) + "\n";
  if (!track.failure.empty()) text += Translated("RipLog", "  失败原因: ") + track.failure + "\n";
  return text;
}

// "所有曲目准确", or the audio tracks that are not proven accurate.
std::string Summary(const std::vector<RipLogTrack>& tracks) {
  std::string unproven;
  for (const RipLogTrack& track : tracks) {
    // Tracks missing from the database or never checked are listed too, not just those that
    // differ. Unproven tracks 2 and 5 give "2, 5".
    if (track.isAudio && track.verdict.kind != TrackVerdict::Kind::Accurate) {
      unproven += (unproven.empty() ? "" : ", ") + std::to_string(track.number);
    }
  }
  return unproven.empty() ? Translated("RipLog", "\n所有曲目准确\n") : Translated("RipLog", "\n未能确认准确的曲目: ") + unproven + "\n";
}

}  // namespace

std::string TrackVerdictText(const TrackVerdict& verdict) {
  switch (verdict.kind) {
    case TrackVerdict::Kind::Accurate: return Printed(Translated("RipLog", "准确 (可信度 %d, v%d)").c_str(), verdict.confidence, verdict.version);
    case TrackVerdict::Kind::NotAccurate: return Translated("RipLog", "不准确");
    case TrackVerdict::Kind::NotInDatabase: return Translated("RipLog", "数据库中没有");
    case TrackVerdict::Kind::NotChecked: break;
  }
  return Translated("RipLog", "未校验");
}

std::string FormatRipLog(const RipLogFacts& facts) {
  std::string text = "Velbrin " + facts.programVersion + Translated("RipLog", " 抓轨日志\n日期: ") + facts.date + "\n\n";
  text += Source(facts);
  if (!facts.release.empty()) text += Translated("RipLog", "元数据: ") + facts.release + "\n";
  if (!facts.imageSheet.empty()) text += Translated("RipLog", "输出: 整轨映像, CUE: ") + facts.imageSheet + "\n";
  // The mode is stored untranslated and serves as the lookup key here, so it must match the marked
  // source text exactly.
  text += Translated("RipLog", "读取模式: ") + Translated("ReadMode", facts.readMode.c_str()) + Printed(Translated("RipLog", "\n读取偏移: %d\n\n").c_str(), facts.offset);
  text += TocTable(facts.toc);
  text += Translated("RipLog", "间隙来源: ") + GapSourceText(facts.gapSource) + "\n";
  if (!facts.catalog.empty()) text += Translated("RipLog", "目录号 (MCN): ") + facts.catalog + "\n";
  text += LookupLine(facts);
  text += CtdbLine(facts);
  if (facts.hiddenTrack) text += HiddenTrackBlock(*facts.hiddenTrack);
  for (const RipLogTrack& track : facts.tracks) text += TrackBlock(track);
  // The summary and the blank line go in before sealing, so the hash covers them.
  return Sealed(text + Summary(facts.tracks) + "\n");
}

std::string WriteRipLog(const std::string& path, const std::string& text) {
  PendingFile pending = PendingFile::Create(path);
  if (!pending.IsOpen()) return std::strerror(errno);
  // Without O_CREAT the pending file must already exist, and O_NOFOLLOW refuses a symbolic link in
  // its place.
  const int fd = ::open(pending.Path().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const bool written = WriteAll(fd, text.data(), text.size());
  // Saved at once, because close may overwrite errno before the write's error is reported.
  const int writeError = errno;
  // A close can report a write that failed late, so it counts as a failure; if the write itself
  // failed, that earlier error is the one returned.
  if (::close(fd) != 0 && written) return std::strerror(errno);
  if (!written) return std::strerror(writeError);
  // Commit comes only after a full write and a clean close; every earlier return leaves the text
  // uncommitted.
  return pending.Commit() ? std::string() : std::strerror(errno);
}
