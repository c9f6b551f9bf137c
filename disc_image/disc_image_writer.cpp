/*
 * Builds one image file and its cue sheet from the tracks of a conversion. Begin creates the
 * gathered WAV, PlaceTrack copies each track's audio to its sectors there, and Finish adds the
 * hidden audio, has the image written and committed, and discards the gathered file. Begin's
 * result stays in m_begun, which the later steps check first, so a failed start reaches the tracks
 * and the end alike. The first failure skips the remaining writing steps and is what Finish
 * returns.
 */
#include "disc_image/disc_image_writer.h"

#include <cerrno>
#include <filesystem>

#include "core/cd_drive.h"
#include "disc_image/cue_sheet_text.h"
#include "disc_image/hidden_audio.h"
#include "disc_image/image_encoding.h"
#include "disc_image/image_sheet_builder.h"
#include "disc_image/image_tags.h"
#include "encoders/track_output_file.h"
#include "platform/pending_file.h"

namespace {

// A track with no status entry counts as not placed; data tracks are passed over, as they hold no
// audio to place.
bool AllAudioPlaced(const CCdDrive& drive, const std::vector<TrackStatus>& statuses) {
  for (int track = 1; track <= drive.GetTrackCount(); ++track) {
    const auto index = static_cast<std::size_t>(track - 1);
    const bool done = index < statuses.size() && statuses[index].state == TrackState::Done;
    if (drive.IsAudioTrack(track) && !done) return false;
  }
  return true;
}

// The sheet beside the image, pending until the image is in place.
TrackFailure WritePendingText(PendingFile& file, const std::string& finalPath, const std::string& bytes) {
  file = PendingFile::Create(finalPath);
  return file.IsOpen() && file.Fill(bytes) ? TrackFailure::None : OutputFailure(errno);
}

TrackFailure Committed(PendingFile& file) { return file.Commit() ? TrackFailure::None : OutputFailure(errno); }

}  // namespace

// The initializer of m_imagePath reads m_job, so m_job must stay declared before it in the class.
DiscImageWriter::DiscImageWriter(CCdDrive& drive, CTrackJob job, OutputFormat format, ReadSettings settings)
    : m_drive(drive),
      m_job(std::move(job)),
      m_format(format),
      m_settings(settings),
      m_extent(DiscImageExtent(drive)),
      m_imagePath(m_job.GetPath(1)) {}

std::string DiscImageWriter::CuePath() const {
  return std::filesystem::path(m_imagePath).replace_extension(".cue").string();
}

TrackFailure DiscImageWriter::Begin() {
  m_begun = m_imagePath.empty() ? TrackFailure::NameTooLong : m_assembly.Create(m_imagePath, m_extent.Sectors());
  return m_begun;
}

void DiscImageWriter::PlaceTrack(EncodingRun& run, int track) {
  TrackFailure failure = m_begun;
  if (failure == TrackFailure::None) {
    // The last sector is included, hence the + 1: in an image starting at disc sector 0, a track
    // on sectors 1000 to 1999 has 1000 sectors and goes to image sector 1000.
    const int sectors = m_drive.GetTrackLastSector(track) - m_drive.GetTrackFirstSector(track) + 1;
    const int imageSector = m_drive.GetTrackFirstSector(track) - m_extent.firstSector;
    failure = m_assembly.PlaceWavFile(run.TempWavPath(track), imageSector, sectors);
  }
  if (failure != TrackFailure::None) run.ReportTrackFailed(track, failure);
}

TrackFailure DiscImageWriter::Finish(const Ending& ending) {
  TrackFailure failure = m_begun;
  // Asked before completeness, so a stopped run is reported as Stopped and not as an incomplete
  // image. An unset stopRequested means no stop.
  if (failure == TrackFailure::None && ending.stopRequested && ending.stopRequested()) failure = TrackFailure::Stopped;
  if (failure == TrackFailure::None && !AllAudioPlaced(m_drive, ending.statuses)) {
    failure = TrackFailure::ImageIncomplete;
  }
  if (failure == TrackFailure::None) failure = WriteImage(ending);
  m_assembly.Discard();
  return failure;
}

TrackFailure DiscImageWriter::WriteImage(const Ending& ending) {
  const int hidden = m_extent.HiddenSectors(m_drive);
  TrackFailure failure =
      hidden > 0 ? ReadHiddenAudio(m_drive, m_settings, hidden, m_assembly) : TrackFailure::None;
  if (failure != TrackFailure::None) return failure;
  const ImageSheet sheet = BuildImageSheet({m_drive, m_job, m_drive.GetDiscMetadata(), ending.deEmphasized,
                                            std::filesystem::path(m_imagePath).filename().string()});
  // A WAV image is the gathered file itself: it has no place for the sheet or tags.
  PendingFile encoded;
  if (m_format != OutputFormat::Wav) failure = WriteEncodedImage(encoded, sheet, ending.stopRequested);
  PendingFile cue;
  // The sheet is written out before either file is committed, so a failure here leaves the image
  // uncommitted. The image then commits first, and the sheet is not committed for an image that
  // failed to.
  if (failure == TrackFailure::None) failure = WritePendingText(cue, CuePath(), CueSheetFileBytes(sheet));
  if (failure == TrackFailure::None) failure = m_format == OutputFormat::Wav ? m_assembly.Commit() : Committed(encoded);
  return failure == TrackFailure::None ? Committed(cue) : failure;
}

TrackFailure DiscImageWriter::WriteEncodedImage(PendingFile& image, const ImageSheet& sheet,
                                                const std::function<bool()>& stopRequested) const {
  image = PendingFile::Create(m_imagePath);
  if (!image.IsOpen()) return OutputFailure(errno);
  ImageEncodingRun run(m_assembly.Path(), stopRequested);
  const TrackFailure failure = EncodeImage(m_format, run, image.Path());
  if (failure != TrackFailure::None) return failure;
  // WriteImage does not come here for WAV; a format other than Ape is tagged as Flac. The tags go
  // into the pending file, so they are in place before the image takes its name.
  const TaggedFormat format = m_format == OutputFormat::Ape ? TaggedFormat::Ape : TaggedFormat::Flac;
  return TagImage(image.Path(), format, m_job.GetAlbumTags(), sheet);
}
