/*
 * Gathers an image's sheet from the disc's table of contents, the job's texts and the disc's own
 * codes. BuildImageSheet works out the extent once and hands it to each track, so that all index
 * positions count from the same first sector. Sectors serve directly as CD frames.
 */
#include "disc_image/image_sheet_builder.h"

#include <cstdio>

#include "core/cd_drive.h"
#include "disc_image/image_extent.h"
#include "verify/cddb_disc_id.h"
#include "verify/disc_toc.h"

namespace {

std::string DiscIdText(const CCdDrive& drive) {
  const DiscToc toc = DiscToc::FromCdToc(drive.GetToc());
  if (!toc.IsConsistent()) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(CddbDiscId(toc)));
  return text;
}

template <typename T>
T At(const std::vector<T>& items, int track) {
  // A track beyond the list gets a default value, so a disc without codes or a short list needs no
  // case of its own.
  const auto index = static_cast<std::size_t>(track - 1);
  return index < items.size() ? items[index] : T{};
}

std::vector<ImageSheetIndex> AudioIndexes(const CCdDrive& drive, const ImageExtent& extent, int track) {
  const int start = drive.GetTrackFirstSector(track) - extent.firstSector;
  const CdTocEntry& entry = drive.GetToc().entries[static_cast<std::size_t>(track - 1)];
  const int pregap = entry.pregapSectors;
  std::vector<ImageSheetIndex> indexes;
  // Audio before track 1 becomes its pregap, whatever the table's pregap says: a start of 182
  // gives INDEX 00 at 0 and INDEX 01 at 182.
  if (track == 1 && start > 0) {
    indexes.push_back({0, 0});
  } else if (pregap > 0 && start - pregap >= 0) {
    // With a start of 20000 and a pregap of 150 this is 19850. A pregap reaching back before the
    // image is left out, as its frame would be negative.
    indexes.push_back({0, start - pregap});
  }
  indexes.push_back({1, start});
  int number = 2;
  for (const int sector : entry.furtherIndexSectors) indexes.push_back({number++, sector - extent.firstSector});
  return indexes;
}

ImageSheetTrack SheetTrack(const ImageSheetSources& sources, const ImageExtent& extent, int track) {
  const CCdDrive& drive = sources.drive;
  ImageSheetTrack sheetTrack;
  // The track here is a position from 1, the sheet's number is the disc's own: on a disc that
  // starts at number 3, position 2 becomes 4.
  sheetTrack.number = drive.GetToc().firstTrackNumber + track - 1;
  sheetTrack.isAudio = drive.IsAudioTrack(track);
  if (!sheetTrack.isAudio) {
    const bool beforeAudio = drive.GetTrackFirstSector(track) < extent.firstSector;
    sheetTrack.indexes.push_back(beforeAudio ? ImageSheetIndex{1, 0} : ImageSheetIndex{0, extent.Sectors()});
    return sheetTrack;
  }
  sheetTrack.title = sources.job.GetTitle(track);
  sheetTrack.performer = sources.job.GetSinger(track);
  sheetTrack.isrc = At(sources.disc.tracks, track).isrc;
  // The flag must match the audio as it now is, or a player would de-emphasise it a second time.
  sheetTrack.preEmphasis = drive.IsPreEmphasized(track) && !At(sources.deEmphasized, track);
  sheetTrack.indexes = AudioIndexes(drive, extent, track);
  return sheetTrack;
}

}  // namespace

ImageSheet BuildImageSheet(const ImageSheetSources& sources) {
  const AlbumTags& album = sources.job.GetAlbumTags();
  const ImageExtent extent = DiscImageExtent(sources.drive);
  ImageSheet sheet;
  sheet.audioFileName = sources.audioFileName;
  sheet.catalog = sources.disc.catalog;
  sheet.title = album.album;
  sheet.performer = album.performer;
  sheet.date = album.date;
  sheet.genre = album.genre;
  sheet.discId = DiscIdText(sources.drive);
  sheet.comment = sources.disc.comment.empty() ? "Velbrin " VELBRIN_VERSION : sources.disc.comment;
  for (int track = 1; track <= sources.drive.GetTrackCount(); ++track) {
    sheet.tracks.push_back(SheetTrack(sources, extent, track));
  }
  sheet.audioFrames = extent.Sectors();
  return sheet;
}
