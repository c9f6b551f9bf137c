/*
 * Turns a cue sheet and the lengths of its files into sector positions on one continuous disc.
 * LayOutImage first sums the lengths into file starts, then checks and places the tracks in sheet
 * order, and sets the lead-out last. Track 1 fixes the origin from which the other positions are
 * rounded, so it has to be placed before anything else. The first fault ends the work with an
 * empty layout and a message.
 */
#include "images/image_layout.h"

#include <algorithm>
#include <cstdio>

#include "language/translated.h"

namespace {

constexpr std::int64_t kSectorFrames = ImageLayout::kSectorFrames;

std::string TrackAt(const CueTrack& track) {
  const std::string number = std::to_string(track.number);
  if (track.sheetLine <= 0) return Substituted(Translated("AlbumImage", "音轨%1"), {number});
  return Substituted(Translated("AlbumImage", "第%1行：音轨%2"), {std::to_string(track.sheetLine), number});
}

// Empty when every index of the track lies within its file's audio.
std::string CheckIndexes(const CueSheet& sheet, const CueTrack& track, const std::vector<std::int64_t>& fileFrames) {
  // The file number is tested before it is used as a subscript, here and later in StreamSample. An
  // index exactly at its file's end passes: with 588000 samples, frame 1000 is accepted and frame
  // 1001 refused.
  for (const CueIndex& index : track.indexes) {
    if (index.file >= fileFrames.size()) return Substituted(Translated("AlbumImage", "%1的INDEX不属于任何FILE"), {TrackAt(track)});
    const std::int64_t length = fileFrames[index.file];
    if (index.frame * kSectorFrames > length) {
      char number[8];
      std::snprintf(number, sizeof number, "%02d", index.number);
      return Substituted(Translated("AlbumImage", "%1的INDEX %2（%3）超出了“%4”的音频（长%5又%6个采样）"),
                         {TrackAt(track), number, CueTime(index.frame), sheet.files[index.file].name,
                          CueTime(length / kSectorFrames), std::to_string(length % kSectorFrames)});
    }
  }
  return {};
}

std::int64_t StreamSample(const ImageLayout& layout, const CueIndex& index) {
  return layout.fileStarts[index.file] + index.frame * kSectorFrames;
}

// A data track's pregap belongs to no audio track, so the drive object needs
// its length; INDEX 00 may sit in the previous file.
int PregapSectors(const ImageLayout& layout, const CueTrack& track, std::int64_t start) {
  // Both ends are stream samples, so an INDEX 00 in the previous file needs no special case. INDEX
  // 00 at frame 1000 and INDEX 01 at frame 1150 of one file give 150 sectors; a missing or later
  // INDEX 00 gives 0.
  const CueIndex* pregap = FindCueIndex(track, 0);
  if (pregap == nullptr) return 0;
  const std::int64_t frames = start - StreamSample(layout, *pregap);
  return frames > 0 ? static_cast<int>(frames / kSectorFrames) : 0;
}

// Adding half a sector before the division rounds to the nearest boundary: with origin 0, sample
// 6173 falls in sector 10 and sample 6174 in sector 11. The origin must already be set.
int SectorNearest(const ImageLayout& layout, std::int64_t sample) {
  return static_cast<int>((sample - layout.origin + kSectorFrames / 2) / kSectorFrames);
}

std::vector<int> FurtherIndexSectors(const ImageLayout& layout, const CueTrack& track) {
  std::vector<int> sectors;
  for (const CueIndex& index : track.indexes) {
    if (index.number >= 2) sectors.push_back(SectorNearest(layout, StreamSample(layout, index)));
  }
  return sectors;
}

// The audio ends where a final data track's pregap begins, as it does on a
// drive, when the files hold that point; else where the files end.
int LeadOutSector(const CueSheet& sheet, const ImageLayout& layout, const std::vector<std::int64_t>& fileFrames) {
  // Rounds up, so a partly filled last sector counts: 58801 samples from the origin take 101
  // sectors.
  const auto end = static_cast<int>((layout.totalFrames - layout.origin + kSectorFrames - 1) / kSectorFrames);
  const CueIndex* pregap = sheet.finalDataTrack ? FindCueIndex(*sheet.finalDataTrack, 0) : nullptr;
  if (pregap == nullptr || pregap->file >= fileFrames.size()) return end;
  // The data track is not in sheet.tracks, so CheckIndexes never saw it; an INDEX 00 past its
  // file's end is brought back to that end.
  const std::int64_t inFile = std::min(pregap->frame * kSectorFrames, fileFrames[pregap->file]);
  return std::min(end, SectorNearest(layout, layout.fileStarts[pregap->file] + inFile));
}

}  // namespace

// A minute is 60 * 75 = 4500 frames: 4725 becomes 01:03:00.
std::string CueTime(std::int64_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / 4500),
                static_cast<long long>(frames / 75 % 60), static_cast<long long>(frames % 75));
  return text;
}

LaidOutImage LayOutImage(const CueSheet& sheet, const std::vector<std::int64_t>& fileFrames) {
  LaidOutImage result;
  ImageLayout& layout = result.layout;
  if (sheet.tracks.empty()) return {{}, Translated("AlbumImage", "CUE中没有音轨")};
  for (const std::int64_t frames : fileFrames) {
    layout.fileStarts.push_back(layout.totalFrames);
    layout.totalFrames += frames;
  }
  for (const CueTrack& track : sheet.tracks) {
    // Must come before StreamSample, which looks up the file's start without a check.
    if (std::string error = CheckIndexes(sheet, track, fileFrames); !error.empty()) return {{}, error};
    const CueIndex* start = FindCueIndex(track, 1);
    if (start == nullptr) return {{}, Substituted(Translated("AlbumImage", "%1没有INDEX 01"), {TrackAt(track)})};
    const std::int64_t sample = StreamSample(layout, *start);
    if (layout.trackSectors.empty()) {
      layout.hiddenFrames = sample;
      // The remainder keeps track 1 exactly on a sector boundary. If it begins after a first file
      // of 1000 samples, the origin is 412 and the track is sector 1, since 412 + 588 = 1000.
      layout.origin = sample % kSectorFrames;
    }
    const int sector = SectorNearest(layout, sample);
    // Sectors must strictly increase; this refuses tracks that round to the same sector as well as
    // tracks out of order.
    if (!layout.trackSectors.empty() && sector <= layout.trackSectors.back()) {
      return {{}, Substituted(Translated("AlbumImage", "%1与前一音轨相距不到一个扇区"), {TrackAt(track)})};
    }
    layout.trackSectors.push_back(sector);
    layout.trackIsAudio.push_back(track.isAudio);
    layout.trackPreEmphasis.push_back(track.preEmphasis);
    layout.trackPregapSectors.push_back(PregapSectors(layout, track, sample));
    layout.trackFurtherIndexSectors.push_back(FurtherIndexSectors(layout, track));
  }
  layout.leadOutSector = LeadOutSector(sheet, layout, fileFrames);
  // Catches a last track that starts right at the end of the audio, which CheckIndexes lets
  // through.
  if (layout.leadOutSector <= layout.trackSectors.back()) {
    return {{}, Substituted(Translated("AlbumImage", "%1没有音频：它从最后一个文件的末尾开始"), {TrackAt(sheet.tracks.back())})};
  }
  return result;
}
