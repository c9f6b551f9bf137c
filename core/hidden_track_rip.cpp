#include "core/hidden_track_rip.h"

namespace {

// The album's tags for the stretch: it is no track of the disc, so it
// takes none of a track's codes.
AlbumTags StretchTags(AlbumTags tags) {
  tags.firstTrackNumber = 0;
  tags.isrcs.clear();
  tags.release.tracks.clear();
  return tags;
}

}  // namespace

std::unique_ptr<HiddenTrackRip> HiddenTrackRip::For(CCdDrive& disc, const ConversionInput& input,
                                                    const ConversionPlan& plan, const ReadSettings& settings) {
  std::unique_ptr<CCdDrive> stretch = OpenHiddenStretch(disc);
  if (!stretch || plan.outputs.empty()) return nullptr;
  // Kept in the first format chosen, beside its tracks.
  const PlannedOutput& output = plan.outputs.front();
  CTrackJob job;
  job.Allocate(1);
  job.SetAlbumTags(StretchTags(output.job.GetAlbumTags()));
  const std::string fileTitle = "00 " + input.albumName + " (hidden)";
  job.SetTrack(1, OutputPath(input.savePath, output.folder, fileTitle, output.format->extension),
               job.GetAlbumTags().performer, job.GetAlbumTags().album + " (hidden)");
  auto rip = std::make_unique<HiddenTrackRip>(disc, std::move(stretch), std::move(job), *output.format,
                                              input.tempFolderBase.empty() ? TempFolderBase() : input.tempFolderBase);
  rip->m_rip.SetReadSettings(settings);
  return rip;
}

HiddenTrackRip::HiddenTrackRip(CCdDrive& disc, std::unique_ptr<CCdDrive> stretch, CTrackJob job,
                               const OutputFormatRow& format, const std::string& tempFolderBase)
    : m_disc(disc), m_stretch(std::move(stretch)), m_job(std::move(job)), m_format(format),
      m_rip(*m_stretch, tempFolderBase) {}

HiddenTrackRip::Outcome HiddenTrackRip::Run() {
  Outcome outcome;
  outcome.found = FindHiddenAudio(m_disc);
  if (outcome.found != HiddenAudio::Sound || m_rip.StopRequested()) return outcome;
  const FormatSetup setup = m_format.prepare(m_job, m_rip);
  m_rip.Hooks().OnTrackDone = setup.encodeTrack;
  outcome.file = m_job.GetPath(1);
  // The album's name already names a folder: only the length can fail it.
  TrackFailure failure = outcome.file.empty() ? TrackFailure::NameTooLong : TrackFailure::None;
  if (!setup.missingModule.empty()) failure = TrackFailure::EncoderFailed;
  m_rip.Start({failure});
  m_rip.Wait();
  outcome.status = m_rip.GetTrackStatus(1);
  return outcome;
}
