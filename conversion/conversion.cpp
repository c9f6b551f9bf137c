#include "conversion/conversion.h"

#include <algorithm>
#include <filesystem>

#include "conversion/conversion_log.h"
#include "core/cd_drive.h"
#include "core/format_fan_out.h"
#include "core/rip_run.h"
#include "cover/cover_choice.h"
#include "cover/cover_image_saver.h"
#include "disc_image/disc_image_writer.h"
#include "disc_image/image_encoding.h"
#include "disc_image/image_extent.h"
#include "emphasis/wav_de_emphasis.h"
#include "encoders/final_tag_pass.h"
#include "conversion/release_album_tags.h"
#include "loudness/loudness_meter.h"
#include "lyrics/lyrics_batch.h"
#include "language/translated.h"
#include "lyrics/lyrics_thread.h"
#include "metadata/disc_lookup.h"
#include "verify/rip_log.h"
#include "verify/rip_verification.h"

namespace {


bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// How a track ended as every front end tells it: a track reported done
// whose file is not there failed on its output file.
TrackStatus OutcomeOf(TrackStatus status, const std::string& file) {
  if (status.state == TrackState::Done && !IsFile(file)) status.state = TrackState::Failed;
  if (status.state == TrackState::Failed && status.reason == TrackFailure::None) status.reason = TrackFailure::OutputFile;
  return status;
}

// What the run's input is to the plan.
ConversionInput InputOf(const ConversionRequest& request, int trackCount) {
  ConversionInput input;
  input.formats = request.formats;
  input.savePath = request.savePath;
  input.albumName = request.albumName;
  input.nameTemplate = request.nameTemplate;
  // An image's tracks have no files for lyrics to lie beside.
  input.lyricsChecked = request.lyrics && !request.imageMode;
  input.jobs = request.jobs;
  input.tempFolderBase = request.tempFolderBase;
  input.albumTags = request.release ? WithReleaseTags(request.albumTags, *request.release) : request.albumTags;
  input.trackCount = trackCount;
  input.oneFile = request.imageMode;
  input.tracks = request.tracks;
  return input;
}

// Per output and track, whether a damaged copy is at its name: taken before
// any track is written (a track is read whole first), so such a copy is an
// earlier run's, which this run never replaces.
std::vector<std::vector<bool>> DamagedCopiesThere(const std::vector<PlannedOutput>& outputs) {
  std::vector<std::vector<bool>> there;
  for (const PlannedOutput& output : outputs) {
    std::vector<bool>& ofOutput = there.emplace_back();
    for (int track = 1; track <= output.job.GetCount(); ++track) {
      const std::string path = output.job.GetPath(track);
      ofOutput.push_back(!path.empty() && IsFile(DamagedCopyPath(path)));
    }
  }
  return there;
}

}  // namespace

Conversion::Conversion(CCdDrive& drive, FormatTable formats, ConversionRequest request, ConversionListener& listener)
    : m_drive(drive), m_formats(formats.begin(), formats.end()), m_request(std::move(request)), m_listener(listener) {}

Conversion::~Conversion() { Wait(); }

std::string Conversion::Start() {
  if (m_finisher.joinable()) return {};
  if (std::string refusal = Refusal(); !refusal.empty()) return refusal;
  if (std::string refusal = PrepareRip(); !refusal.empty()) return refusal;
  if (!m_request.verifyOnly) CreateOutputFolders(InputOf(m_request, m_drive.GetTrackCount()), m_plan);
  if (m_image) m_image->Begin();
  m_startedRip = m_rip.get();
  // A stop asked for before now holds for the run.
  if (m_stopRequested) m_rip->RequestStop();
  m_listener.OnPhase(ConversionPhase::Ripping);
  m_damagedCopiesThere = DamagedCopiesThere(m_plan.outputs);
  m_rip->Start(m_plan.knownFailures, m_request.jobs);
  m_verification->StartLookup();
  // The downloads run beside the rip; the run waits for them at its end.
  if (m_plan.lyrics) {
    LyricsServer server = m_request.lyricsServer;
    server.stopped = [this] { return m_stopRequested.load(); };
    m_lyrics = StartLyricsDownloads(m_plan.lyrics, server);
  }
  if (WantsReleaseCover()) {
    m_coverFetch = std::jthread([this](std::stop_token stop) {
      m_releaseCover = DiscLookup(LookupSettings::Configured()).FetchFrontCover(*m_request.release, stop);
    });
  }
  m_finisher = std::thread(&Conversion::Finish, this);
  return {};
}

// The cover and the plan: what must be right before anything is read.
std::string Conversion::Refusal() {
  if (m_request.verifyOnly) return {};
  m_cover = ChooseCoverImage(m_request.coverFile, m_drive.GetDeviceName());
  // A picture the user chose must serve; one found beside an image is only mentioned.
  if (!m_cover.error.empty() && !m_request.coverFile.empty()) return m_cover.error;
  ConversionInput input = InputOf(m_request, m_drive.GetTrackCount());
  // An image that did not open says why; a drive keeps the CD wording.
  input.noTracksReason = m_drive.GetOpenError();
  input.albumTags.cover = m_cover.image;
  m_plan = PlanConversion(input, m_formats);
  if (!m_plan.refusal.empty() || !m_request.imageMode) return m_plan.refusal;
  if (std::string refusal = ImageFormatRefusal(m_plan.outputs.front().format->format); !refusal.empty()) return refusal;
  return DiscImageRefusal(m_drive);
}

// The run on the drive with an encoder per format and everything that
// listens to its audio; the missing module's refusal when an encoder cannot
// be made.
std::string Conversion::PrepareRip() {
  m_rip = std::make_unique<RipRun>(m_drive, m_request.tempFolderBase);
  m_rip->SetReadSettings(m_request.readSettings);
  m_rip->SetThreadBudget(m_request.threadBudget.get());
  m_rip->Hooks().OnProgress = [this](int kind, int value) { m_listener.OnProgress(kind, value); };
  if (!m_request.verifyOnly) {
    if (m_request.imageMode) {
      // An image takes each track's audio in place of the format's encoder,
      // which it uses once the disc is whole.
      const PlannedOutput& output = m_plan.outputs.front();
      const FormatSetup setup = output.format->prepare(output.job, *m_rip);
      if (!setup.missingModule.empty()) return MissingModuleMessage(setup.missingModule);
      m_image = std::make_unique<DiscImageWriter>(m_drive, output.job, output.format->format, m_request.readSettings);
      m_rip->Hooks().OnTrackDone =
          DeEmphasizingFirst([this](int track, int /*unused*/) { m_image->PlaceTrack(*m_rip, track); });
    } else {
      m_encoders = std::make_unique<FormatFanOut>(*m_rip);
      for (const PlannedOutput& output : m_plan.outputs) {
        const std::string missingModule = m_encoders->Add(*output.format, output.job);
        if (!missingModule.empty()) return MissingModuleMessage(missingModule);
      }
      m_rip->Hooks().OnTrackDone = DeEmphasizingFirst(m_encoders->EncodeTrack());
      // An image holds the audio before track 1 itself.
      m_hidden = HiddenTrackRip::For(m_drive, InputOf(m_request, m_drive.GetTrackCount()), m_plan, m_request.readSettings);
    }
  }
  RipVerification::Options options;
  options.lookUp = m_request.lookUp;
  options.baseUrl = m_request.accurateRipUrl;
  options.lookUpCtdb = m_request.lookUpCtdb;
  options.ctdbUrl = m_request.ctdbUrl;
  options.trackSamples = RippedTrackSamples(m_drive);
  options.stopped = [this] { return m_stopRequested.load(); };
  m_verification = std::make_unique<RipVerification>(OpenDiscToc(m_drive), std::move(options));
  std::vector<TrackAudioObserver*> observers = m_verification->Observers();
  if (!m_request.verifyOnly && m_request.albumTags.mode != TagMode::Id3v1Only) {
    m_loudness = std::make_unique<LoudnessMeter>();
    observers.push_back(m_loudness.get());
  }
  m_rip->SetObservers(std::move(observers));
  return {};
}

// The looked-up release's front cover, only where the user chose no picture
// and none lies beside the image.
bool Conversion::WantsReleaseCover() const {
  return !m_request.verifyOnly && m_request.release && m_request.release->hasFrontCover &&
         m_request.coverFile.empty() && !m_cover.image && m_cover.error.empty();
}

// The downloaded cover becomes the album's; a failed download is only
// mentioned and costs nothing else.
void Conversion::AwaitReleaseCover(bool stopped) {
  if (!m_coverFetch.joinable()) return;
  if (stopped) m_coverFetch.request_stop();
  m_coverFetch.join();
  if (stopped || m_releaseCover.outcome == CoverArtAnswer::Outcome::None) return;
  if (m_releaseCover.outcome == CoverArtAnswer::Outcome::Failed) {
    m_cover.error = Substituted(Translated("Conversion", "未能下载封面：%1"), {m_releaseCover.reason});
    return;
  }
  const std::string& bytes = m_releaseCover.bytes;
  m_cover = CoverImageOfBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "（Cover Art Archive）");
  m_lateCover = m_cover.image;
}

// With de-emphasis asked for, a pre-emphasised track's temporary file is
// filtered before its encoder reads it; one that cannot be is encoded as
// read, and the report says so.
std::function<void(int, int)> Conversion::DeEmphasizingFirst(std::function<void(int, int)> encode) {
  m_deEmphasized.assign(static_cast<std::size_t>(std::max(m_drive.GetTrackCount(), 0)), 0);
  if (!m_request.deEmphasis) return encode;
  return [this, encode = std::move(encode)](int track, int unused) {
    if (m_drive.IsPreEmphasized(track) && DeEmphasizeWavFile(m_rip->TempWavPath(track)).empty()) {
      m_deEmphasized[static_cast<std::size_t>(track - 1)] = 1;
    }
    encode(track, unused);
  };
}

void Conversion::RequestStop() {
  m_stopRequested = true;
  if (RipRun* rip = m_startedRip.load()) rip->RequestStop();
  if (m_hidden) m_hidden->RequestStop();
}

void Conversion::Wait() {
  if (m_finisher.joinable()) m_finisher.join();
}

int Conversion::GetRunPercent() const { return m_rip ? m_rip->GetRunPercent() : 0; }

std::string Conversion::PrivateFolder() const { return m_rip ? m_rip->PrivateFolder() : std::string(); }

TrackStatus Conversion::GetTrackStatus(int track) const { return m_rip ? m_rip->GetTrackStatus(track) : TrackStatus{}; }

// The run's thread once the rip has started: every step after it, in order.
void Conversion::Finish() {
  m_rip->Wait();
  if (m_hidden && !m_rip->StopRequested()) m_hiddenOutcome = m_hidden->Run();
  if (m_lyrics) m_lyrics->Wait();
  const bool stopped = m_rip->StopRequested();
  AwaitReleaseCover(stopped);
  if (m_image) {
    FinishImage();
  } else if (!stopped && !m_request.verifyOnly && m_request.albumTags.mode != TagMode::Id3v1Only) {
    RunFinalTagPass();
  }
  ConversionReport report = MakeReport();
  report.stopped = stopped;
  if (!m_request.verifyOnly) report.coverNotice = SaveCover();
  if (!stopped && !m_request.verifyOnly) WriteLog(report);
  m_listener.OnFinished(report);
}

// Lyrics and loudness go into the files' modern tags, format by format, as
// many files at once as tracks were encoded; a track one of whose files
// cannot take them is failed.
void Conversion::RunFinalTagPass() {
  m_listener.OnPhase(ConversionPhase::Tagging);
  std::vector<TrackStatus> statuses;
  for (int track = 1; track <= m_drive.GetTrackCount(); ++track) statuses.push_back(m_rip->GetTrackStatus(track));
  const LoudnessMeter& loudness = *m_loudness;
  const LateTagSources sources{m_plan.lyrics, [&loudness](int track) { return loudness.TrackGain(track); },
                               loudness.AlbumGain(), m_lateCover};
  m_tagFailureTexts.assign(statuses.size(), {});
  for (const PlannedOutput& output : m_plan.outputs) {
    for (const TagPassFailure& failure : ::RunFinalTagPass(output.job, statuses, sources, m_request.jobs)) {
      m_rip->ReportTrackFailedAfterRun(failure.track, failure.reason);
      m_tagFailureTexts[static_cast<std::size_t>(failure.track - 1)] = failure.text;
    }
  }
}

// The image from the tracks the run placed; when it cannot be written, no
// track has a file.
void Conversion::FinishImage() {
  if (!m_rip->StopRequested()) m_listener.OnPhase(ConversionPhase::Imaging);
  DiscImageWriter::Ending ending;
  const int tracks = m_plan.outputs.front().job.GetCount();
  for (int track = 1; track <= tracks; ++track) {
    ending.statuses.push_back(m_rip->GetTrackStatus(track));
    ending.deEmphasized.push_back(m_deEmphasized[static_cast<std::size_t>(track - 1)] != 0);
  }
  ending.stopRequested = [this] { return m_rip->StopRequested(); };
  const TrackFailure failure = m_image->Finish(ending);
  for (int track = 1; failure != TrackFailure::None && track <= tracks; ++track) {
    m_rip->ReportTrackFailedAfterRun(track, failure);
  }
}

// Once, when the tracks are final. A picture that cannot be used or saved
// costs no track: the notice only says so.
std::string Conversion::SaveCover() const {
  if (!m_cover.image) return m_cover.error;
  const std::string folder = (std::filesystem::path(m_request.savePath) / m_request.albumName).string();
  std::string error = SaveCoverImage(*m_cover.image, folder);
  return error.empty() ? m_cover.error : error;
}

ConversionReport Conversion::MakeReport() const {
  ConversionReport report;
  report.verifyOnly = m_request.verifyOnly;
  report.lyricsAsked = m_plan.lyrics != nullptr;
  report.lookedUp = m_verification->Lookup().failure != LookupFailure::Off;
  const std::vector<TrackVerdict> verdicts = m_verification->Verdicts();
  const RipReadFacts read = RunReadFacts(*m_rip);
  report.discVerdict = m_verification->DiscVerdict();
  for (int track = 1; track <= m_drive.GetTrackCount(); ++track) {
    const auto index = static_cast<std::size_t>(track - 1);
    ConversionReport::Track facts;
    facts.outcome = m_rip->GetTrackStatus(track);
    for (std::size_t output = 0; output < m_plan.outputs.size(); ++output) {
      const std::string path = m_plan.outputs[output].job.GetPath(track);
      facts.outcome = OutcomeOf(facts.outcome, path);
      const std::vector<bool>& copiesThere = m_damagedCopiesThere[output];
      facts.files.push_back(index < copiesThere.size() ? WrittenTrackFile(path, m_rip->TrackHasSilencedSectors(track),
                                                                          copiesThere[index])
                                                       : path);
    }
    if (index < m_tagFailureTexts.size()) facts.failureText = m_tagFailureTexts[index];
    if (index < verdicts.size()) facts.verdict = verdicts[index];
    facts.checksums = m_verification->Checksums().Of(track);
    facts.peak = m_verification->Peaks().Of(track);
    if (const auto known = read.tracks.find(track); known != read.tracks.end()) facts.read = known->second;
    facts.preEmphasis = m_drive.IsPreEmphasized(track);
    facts.deEmphasized = index < m_deEmphasized.size() && m_deEmphasized[index] != 0;
    if (m_plan.lyrics && index < m_plan.lyrics->size() && IsFile((*m_plan.lyrics)[index].path)) {
      facts.lyricsFile = (*m_plan.lyrics)[index].path;
    }
    report.tracks.push_back(std::move(facts));
  }
  if (m_hiddenOutcome.found == HiddenAudio::Sound) {
    report.hiddenTrack = ConversionReport::Track{};
    report.hiddenTrack->files = {m_hiddenOutcome.file};
    report.hiddenTrack->outcome = OutcomeOf(m_hiddenOutcome.status, m_hiddenOutcome.file);
  }
  // An image holds what its sheet gives: only a drive refuses.
  if (m_hiddenOutcome.found == HiddenAudio::Unreadable && m_drive.GetDriveIdentity()) {
    report.hiddenTrackNotice = Translated("Conversion", "驱动器无法读取音轨1之前的音频，隐藏音轨未能保存");
  }
  return report;
}

// The rip log in the album folder. One that cannot be written fails no track.
void Conversion::WriteLog(ConversionReport& report) const {
  std::vector<std::vector<std::string>> files;
  std::vector<TrackStatus> outcomes;
  for (const ConversionReport::Track& track : report.tracks) {
    files.push_back(track.files);
    outcomes.push_back(track.outcome);
  }
  report.logPath = RipLogPath(m_request.savePath, m_request.albumName);
  if (report.logPath.empty()) {
    report.logProblem = "its name would be too long";
    return;
  }
  RipLogFacts facts = ConversionLogFacts(m_drive, *m_verification, files, outcomes, RunReadFacts(*m_rip));
  if (m_request.release) facts.release = ReleaseLogText(*m_request.release);
  if (m_image) facts.imageSheet = m_image->CuePath();
  for (std::size_t i = 0; i < facts.tracks.size() && i < report.tracks.size(); ++i) {
    facts.tracks[i].deEmphasized = report.tracks[i].deEmphasized;
  }
  if (report.hiddenTrack) facts.hiddenTrack = HiddenTrackLogFacts(*report.hiddenTrack, SectorsBeforeFirstTrack(m_drive));
  report.logProblem = WriteRipLog(report.logPath, FormatRipLog(facts));
}
