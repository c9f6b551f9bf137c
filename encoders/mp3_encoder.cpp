/*
 * Encodes tracks to MP3 through functions looked up in a loadable module. The constructor binds
 * them and notes a missing piece; while one is noted EncodeTrack fails its track at once,
 * otherwise it passes Encode to WriteTaggedTrack as a callback. Encode takes a coder through open,
 * configure, detect, frames, close and release, in that order, and keeps the earliest failure.
 * Coder and speed figures belong to a single call, which is what lets several tracks be encoded at
 * once.
 */
#include "encoders/mp3_encoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include "core/rip_hooks.h"
#include "encoders/tagged_track.h"
#include "encoders/track_encoding_monitor.h"
#include "encoders/track_output_file.h"
#include "platform/module_binder.h"

namespace {

constexpr int kBitrateNormal = 256;
constexpr int kBitratePhone = 64;
constexpr std::uint32_t kFramesPerReport = 32;
constexpr std::int64_t kReportIntervalMs = 200;

std::int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The encoding speed, as a multiple of real time, moved into the upper half
// of the progress bar and held within it.
int ProgressValue(double speed) {
  const double value = speed * 0.5 + 50;
  // Negated so that NaN, which fails every comparison, also gives 0; it arises when frequency and
  // frame size are both 0, and converting it to int would be undefined. A speed of 60 gives 80,
  // and anything from 100 up gives 100.
  if (!(value >= 0)) return 0;
  return static_cast<int>(std::min(value, 100.0));
}

// Why a call of the module failed. Read at once after the call: the output
// errors leave the system's error number behind.
TrackFailure FailureOf(int result) {
  if (result >= MPGE_OK) return TrackFailure::None;
  if (result == MPGE_ERR_OUTPUT_OPEN || result == MPGE_ERR_OUTPUT_WRITE) return OutputFailure(errno);
  return TrackFailure::EncoderFailed;
}

}  // namespace

CMp3Encoder::CMp3Encoder(CTrackJob job, EncodingRun& run, int mode, const std::string& moduleName, Clock clock)
    : m_job(std::move(job)),
      m_run(run),
      m_module(moduleName),
      m_nMode(mode),
      m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
  // Runs in the constructor's body, once all members are initialised, so their default values
  // cannot overwrite what it binds.
  BindModule();
}

void CMp3Encoder::BindModule() {
  EntryPoints& entry = m_entryPoints;
  const char* missing = BindEntryPoints(m_module, {{"MPGE_openCoder", entry.openCoder},
                                                   {"MPGE_setConfigureHandle", entry.setConfigure},
                                                   {"MPGE_getConfigureHandle", entry.getConfigure},
                                                   {"MPGE_detectConfigureHandle", entry.detectConfigure},
                                                   {"MPGE_processFrameHandle", entry.processFrame},
                                                   {"MPGE_closeCoderHandle", entry.closeCoder},
                                                   {"MPGE_getUnitStatesHandle", entry.getUnitStates},
                                                   {"MPGE_releaseCoder", entry.releaseCoder}});
  if (missing != nullptr) m_strMissingPiece = NameModulePiece(m_module, missing);
}

void CMp3Encoder::EncodeTrack(int track) {
  const auto encode = [this, track](const std::string& wavPath, const std::string& outputPath) {
    return Encode(track, wavPath, outputPath);
  };
  const TrackFailure failure =
      m_strMissingPiece.empty() ? WriteTaggedTrack(m_job, track, m_run, encode)
                                : TrackFailure::EncoderFailed;
  if (failure != TrackFailure::None) m_run.ReportTrackFailed(track, failure);
}

TrackFailure CMp3Encoder::Encode(int track, const std::string& wavPath, const std::string& outputPath) const {
  const MPGE_HANDLE coder = m_entryPoints.openCoder();
  if (coder == nullptr) return TrackFailure::EncoderFailed;
  // Each later step runs only while no failure is noted, yet a refused setting still goes on to
  // the close and release below.
  TrackFailure failure = Configure(coder, wavPath, outputPath) ? TrackFailure::None : TrackFailure::EncoderFailed;
  if (failure == TrackFailure::None) failure = FailureOf(m_entryPoints.detectConfigure(coder));
  if (failure == TrackFailure::None) failure = EncodeFrames(coder, track);
  // Closed whatever happened; only the close flushes the last bytes.
  const TrackFailure closeFailure = FailureOf(m_entryPoints.closeCoder(coder));
  m_entryPoints.releaseCoder(coder);
  // The earlier failure wins over one from the close, but a failed close alone still fails a track
  // whose frames all went through.
  return failure != TrackFailure::None ? failure : closeFailure;
}

bool CMp3Encoder::Configure(MPGE_HANDLE coder, const std::string& wavPath, const std::string& outputPath) const {
  const int bitrate = m_nMode == MP3_MODE_NORMAL ? kBitrateNormal : kBitratePhone;
  // Each setting is given, and each must be accepted: a sum of results
  // could hide a refusal behind another code.
  const int input = m_entryPoints.setConfigure(coder, MPGE_CONFIG_INPUT_FILE, 0, wavPath.c_str());
  const int output = m_entryPoints.setConfigure(coder, MPGE_CONFIG_OUTPUT_FILE, 0, outputPath.c_str());
  const int rate = m_entryPoints.setConfigure(coder, MPGE_CONFIG_BITRATE, bitrate, nullptr);
  // Stricter than FailureOf: a result above MPGE_OK counts as a refusal here.
  return input == MPGE_OK && output == MPGE_OK && rate == MPGE_OK;
}

TrackFailure CMp3Encoder::EncodeFrames(MPGE_HANDLE coder, int track) const {
  SpeedReport speed;
  std::uint32_t totalFrames = 0;
  m_entryPoints.getConfigure(coder, MPGE_CONFIG_OUT_FREQUENCY, &speed.outFrequency);
  m_entryPoints.getConfigure(coder, MPGE_CONFIG_FRAME_SAMPLES, &speed.frameSamples);
  m_entryPoints.getConfigure(coder, MPGE_CONFIG_TOTAL_FRAMES, &totalFrames);
  // Both times start equal, so the first report comes 200 ms in at the earliest and ReportSpeed
  // never divides by zero seconds.
  speed.startTime = speed.lastReportTime = m_clock();
  TrackEncodingMonitor monitor(m_run, track);
  // The loop has no step of its own: frameCount is read back from the coder after each frame. Only
  // a false from KeepEncoding leads to Stopped below.
  for (std::uint32_t frameCount = 0; monitor.KeepEncoding(frameCount, totalFrames);) {
    const int result = m_entryPoints.processFrame(coder);
    // Any result but MPGE_FRAME_MORE ends the track: FailureOf makes it None when it is not below
    // MPGE_OK, else the reason.
    if (result != MPGE_FRAME_MORE) return FailureOf(result);
    m_entryPoints.getConfigure(coder, MPGE_CONFIG_FRAME_COUNT, &frameCount);
    // Spares a clock reading on most frames; only at counts such as 32, 64 and 96 does the time
    // limit get checked.
    if (frameCount % kFramesPerReport == 0) ReportSpeed(speed, frameCount);
  }
  return TrackFailure::Stopped;
}

void CMp3Encoder::ReportSpeed(SpeedReport& speed, std::uint32_t frameCount) const {
  const std::int64_t now = m_clock();
  if (now - speed.lastReportTime < kReportIntervalMs) return;
  speed.lastReportTime = now;
  const double seconds = static_cast<double>(now - speed.startTime) / 1000.0;
  // Seconds of audio encoded per second elapsed. At 1152 samples a frame and 44100 Hz, 3200 frames
  // in 2 s give about 41.8, which ProgressValue turns into 70.
  const double rate = static_cast<double>(speed.frameSamples) * frameCount / (speed.outFrequency * seconds);
  m_run.ReportProgress(PROGRESS_ENCODING_SPEED, ProgressValue(rate));
}

FormatSetup PrepareMp3Format(const CTrackJob& job, EncodingRun& run, int mode) {
  auto encoder = std::make_shared<CMp3Encoder>(job, run, mode);
  // The setup then carries no track function, only the name of what is missing, and the encoder is
  // destroyed on return.
  if (!encoder->MissingPiece().empty()) return {{}, encoder->MissingPiece()};
  // The lambda shares ownership of the encoder, keeping it and its module alive as long as the
  // function exists. The run is held by reference and must outlive both.
  return {[encoder](int track, int /*unused*/) { encoder->EncodeTrack(track); }, {}};
}
