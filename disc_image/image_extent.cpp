/*
 * Works out which sectors an image covers from the first and last audio tracks the drive lists.
 * DiscImageExtent does not look at the tracks between those two, so a disc has to pass
 * DiscImageRefusal first.
 */
#include "disc_image/image_extent.h"

#include "core/cd_drive.h"
#include "language/translated.h"

namespace {

// Tracks count from 1, so 0 means the disc has no audio.
int FirstAudioTrack(const CCdDrive& drive) {
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    if (drive.IsAudioTrack(track)) return track;
  }
  return 0;
}

int LastAudioTrack(const CCdDrive& drive) {
  for (int track = drive.GetTrackCount(); track >= 1; --track) {
    if (drive.IsAudioTrack(track)) return track;
  }
  return 0;
}

}  // namespace

int ImageExtent::HiddenSectors(const CCdDrive& drive) const {
  const int first = FirstAudioTrack(drive);
  return first == 0 ? 0 : drive.GetTrackFirstSector(first) - firstSector;
}

ImageExtent DiscImageExtent(const CCdDrive& drive) {
  const int first = FirstAudioTrack(drive);
  if (first == 0) return {};
  // Before a data track there is no audio of the disc's to keep.
  const int start = first == 1 ? 0 : drive.GetTrackFirstSector(first);
  // The end is one past the last sector: 0 to 999 gives an end of 1000 and 1000 sectors.
  return {start, drive.GetTrackLastSector(LastAudioTrack(drive)) + 1};
}

std::string DiscImageRefusal(const CCdDrive& drive) {
  if (FirstAudioTrack(drive) == 0) return Translated("DiscImage", "光盘上没有音频音轨，无法写成整轨映像");
  // Both ends are audio already, so just the tracks between them are checked.
  for (int track = FirstAudioTrack(drive) + 1; track < LastAudioTrack(drive); ++track) {
    if (!drive.IsAudioTrack(track)) {
      return Substituted(Translated("DiscImage", "音轨%1是夹在音频音轨之间的数据轨，无法写成一个整轨映像，请改为分轨转换"), {std::to_string(track)});
    }
  }
  return {};
}
