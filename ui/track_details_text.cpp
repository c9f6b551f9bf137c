/*
 * Turns one track's report into lines of text. Each single-line helper returns an empty string
 * when its data is missing, and TrackDetailsText drops those and joins the rest in a fixed order:
 * reason, checksums, peak, reading, files.
 */
#include "ui/track_details_text.h"

#include <QStringList>

#include "core/track_failure.h"
#include "verify/peak_levels.h"

namespace {

// Pads to eight digits, so 0x1A2B becomes 00001A2B.
QString Hex(std::uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

QString ReasonLine(const ConversionReport::Track& track) {
  // A recorded text takes precedence over the general one for the reason code, and is shown
  // whatever state the track is in.
  if (!track.failureText.empty()) return QStringLiteral("原因：") + QString::fromStdString(track.failureText);
  if (track.outcome.state != TrackState::Failed || track.outcome.reason == TrackFailure::None) return {};
  return QStringLiteral("原因：") + QString::fromUtf8(TrackFailureText(track.outcome.reason));
}

QString ChecksumLine(const ConversionReport::Track& track) {
  if (!track.checksums) return {};
  const TrackChecksums& sums = *track.checksums;
  return QStringLiteral("AccurateRip：%1（v1 %2，v2 %3），复制 CRC %4")
      .arg(VerdictStatusText(track.verdict), Hex(sums.accurateRipV1), Hex(sums.accurateRipV2), Hex(sums.copyCrc));
}

QString PeakLine(const ConversionReport::Track& track) {
  if (!track.peak) return {};
  // Multiplying by 100.0 first keeps the division in floating point; a peak at half of full scale
  // reads 50.0%.
  return QStringLiteral("峰值：%1%").arg(100.0 * *track.peak / PeakLevels::kFullScale, 0, 'f', 1);
}

QString ReadLine(const ConversionReport::Track& track) {
  // The sector counts are plain numbers, so the checksums decide whether the line appears; without
  // them there is no line, even if the counts are not zero.
  if (!track.checksums) return {};
  QString line = QStringLiteral("读取：重读 %1 个扇区，静音 %2 个扇区")
                     .arg(track.read.rereadSectors)
                     .arg(track.read.silencedSectors);
  if (track.read.testCrc) line += QStringLiteral("，测试 CRC %1").arg(Hex(*track.read.testCrc));
  return line;
}

// One line per format's file, so that a run of several formats shows them all.
QStringList FileLines(const ConversionReport::Track& track) {
  QStringList lines;
  for (const std::string& file : track.files) {
    // Empty names are skipped, so they leave no bare label behind.
    if (!file.empty()) lines << QStringLiteral("文件：") + QString::fromStdString(file);
  }
  return lines;
}

}  // namespace

QString VerdictStatusText(const TrackVerdict& verdict) {
  switch (verdict.kind) {
    case TrackVerdict::Kind::Accurate: return QStringLiteral("准确 (%1)").arg(verdict.confidence);
    case TrackVerdict::Kind::NotAccurate: return QStringLiteral("不准确");
    case TrackVerdict::Kind::NotInDatabase: return QStringLiteral("数据库中没有");
    // Leaves the switch for the return below, which also covers a value outside the enumeration.
    case TrackVerdict::Kind::NotChecked: break;
  }
  return QStringLiteral("未校验");
}

QString TrackDetailsText(const ConversionReport::Track& track) {
  QStringList lines;
  for (const QString& line : {ReasonLine(track), ChecksumLine(track), PeakLine(track), ReadLine(track)}) {
    if (!line.isEmpty()) lines << line;
  }
  lines << FileLines(track);
  return lines.join(QLatin1Char('\n'));
}
