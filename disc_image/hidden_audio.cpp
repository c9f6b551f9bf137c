/*
 * Copies the audio in front of track 1 from the disc to the start of the gathered image. ReaderFor
 * picks the reader, DriveStream serves samples from it with the drive's offset added to the
 * position, and ImageAssembly writes each chunk; the first failed write ends the copy.
 */
#include "disc_image/hidden_audio.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/burst_reader.h"
#include "core/cd_drive.h"
#include "core/drive_stream.h"
#include "disc_image/image_assembly.h"

namespace {

constexpr int kChunkSectors = 75;
constexpr std::int64_t kSamplesPerSector = CdDevice::kSectorBytes / 4;

// Burst reading also steps in when secure mode is set but OpenSecureReader gives no reader. The
// lambda holds the drive by reference, so the reader must not outlive it.
std::unique_ptr<SectorReader> ReaderFor(CCdDrive& drive, const ReadSettings& settings) {
  if (settings.mode == ReadMode::Secure) {
    if (std::unique_ptr<SectorReader> secure = drive.OpenSecureReader()) return secure;
  }
  return std::make_unique<BurstReader>(
      [&drive](int first, std::uint8_t* buffer, int count) { return drive.ReadSectors(first, buffer, count) == 1; });
}

}  // namespace

TrackFailure ReadHiddenAudio(CCdDrive& drive, const ReadSettings& settings, int sectors, const ImageAssembly& image) {
  const std::unique_ptr<SectorReader> reader = ReaderFor(drive, settings);
  SectorReadLog log;
  // With a positive offset the last samples come from track 1, which is readable too.
  DriveStream stream(*reader, log, 0, drive.GetTrackLastSector(1) + 1);
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunkSectors) * CdDevice::kSectorBytes);
  // 200 sectors go as 75, 75 and 50. done is both the disc sector before offset correction and the
  // image sector written.
  for (int done = 0; done < sectors;) {
    const int count = std::min(kChunkSectors, sectors - done);
    stream.Read(done * kSamplesPerSector + settings.offsetSamples, chunk.data(), count * kSamplesPerSector);
    const auto size = static_cast<std::size_t>(count) * CdDevice::kSectorBytes;
    if (const TrackFailure failure = image.PlaceAudio(chunk.data(), size, done); failure != TrackFailure::None) {
      return failure;
    }
    done += count;
  }
  return TrackFailure::None;
}
