#include "encoders/mp3_encoder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "encoders/tagged_track.h"
#include "encoders/track_output_file.h"
#include "platform/module_binder.h"

ProgressSlot OnMp3Progress = nullptr;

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

CMp3Encoder& CMp3Encoder::GetInstance() {
  // Never destroyed: a rip still running at exit keeps its module.
  static CMp3Encoder* const instance = new CMp3Encoder;
  return *instance;
}

CMp3Encoder::CMp3Encoder(const std::string& moduleName, Clock clock)
    : m_module(moduleName), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
  BindModule();
}

void CMp3Encoder::BindModule() {
  EntryPoints& entry = m_entryPoints;
  const char* missing = BindEntryPoints(m_module, {{"MPGE_initializeWork", entry.initializeWork},
                                                   {"MPGE_setConfigure", entry.setConfigure},
                                                   {"MPGE_getConfigure", entry.getConfigure},
                                                   {"MPGE_detectConfigure", entry.detectConfigure},
                                                   {"MPGE_processFrame", entry.processFrame},
                                                   {"MPGE_closeCoder", entry.closeCoder},
                                                   {"MPGE_endCoder", entry.endCoder},
                                                   {"MPGE_getUnitStates", entry.getUnitStates}});
  if (missing != nullptr) m_strMissingPiece = NameModulePiece(m_module, missing);
}

void CMp3Encoder::EncodeTrack(int track) {
  const auto encode = [this](const std::string& wavPath, const std::string& outputPath) {
    return Encode(wavPath, outputPath);
  };
  const TrackFailure failure =
      m_strMissingPiece.empty() ? WriteTaggedTrack(m_job, track, encode) : TrackFailure::EncoderFailed;
  if (failure != TrackFailure::None) ReportTrackFailed(track, failure);
}

TrackFailure CMp3Encoder::Encode(const std::string& wavPath, const std::string& outputPath) {
  m_entryPoints.initializeWork();
  TrackFailure failure = Configure(wavPath, outputPath) ? TrackFailure::None : TrackFailure::EncoderFailed;
  if (failure == TrackFailure::None) failure = FailureOf(m_entryPoints.detectConfigure());
  if (failure == TrackFailure::None) failure = EncodeFrames();
  // Closed whatever happened; only the close flushes the last bytes.
  const TrackFailure closeFailure = FailureOf(m_entryPoints.closeCoder());
  m_entryPoints.endCoder();
  return failure != TrackFailure::None ? failure : closeFailure;
}

bool CMp3Encoder::Configure(const std::string& wavPath, const std::string& outputPath) {
  const int bitrate = m_nMode == MP3_MODE_NORMAL ? kBitrateNormal : kBitratePhone;
  // Each setting is given, and each must be accepted: a sum of results
  // could hide a refusal behind another code.
  const int input = m_entryPoints.setConfigure(MPGE_CONFIG_INPUT_FILE, 0, wavPath.c_str());
  const int output = m_entryPoints.setConfigure(MPGE_CONFIG_OUTPUT_FILE, 0, outputPath.c_str());
  const int rate = m_entryPoints.setConfigure(MPGE_CONFIG_BITRATE, bitrate, nullptr);
  return input == MPGE_OK && output == MPGE_OK && rate == MPGE_OK;
}

TrackFailure CMp3Encoder::EncodeFrames() {
  m_nOutFrequency = m_nFrameSamples = 0;
  m_entryPoints.getConfigure(MPGE_CONFIG_OUT_FREQUENCY, &m_nOutFrequency);
  m_entryPoints.getConfigure(MPGE_CONFIG_FRAME_SAMPLES, &m_nFrameSamples);
  m_nStartTime = m_nLastReportTime = m_clock();
  int result = m_entryPoints.processFrame();
  for (; result == MPGE_FRAME_MORE; result = m_entryPoints.processFrame()) {
    std::uint32_t frameCount = 0;
    m_entryPoints.getConfigure(MPGE_CONFIG_FRAME_COUNT, &frameCount);
    if (frameCount % kFramesPerReport == 0) ReportProgress(frameCount);
  }
  return FailureOf(result);
}

void CMp3Encoder::ReportProgress(std::uint32_t frameCount) {
  const std::int64_t now = m_clock();
  if (now - m_nLastReportTime < kReportIntervalMs || OnMp3Progress == nullptr) return;
  m_nLastReportTime = now;
  const double seconds = static_cast<double>(now - m_nStartTime) / 1000.0;
  const double speed = static_cast<double>(m_nFrameSamples) * frameCount / (m_nOutFrequency * seconds);
  OnMp3Progress(PROGRESS_POSITION, ProgressValue(speed));
}

void Mp3EncodeTrack(int track, int /*unused*/) { CMp3Encoder::GetInstance().EncodeTrack(track); }

FormatSetup PrepareMp3Format(int mode) {
  CMp3Encoder& encoder = CMp3Encoder::GetInstance();
  if (!encoder.MissingPiece().empty()) return {nullptr, encoder.MissingPiece()};
  encoder.SetMode(mode);
  RipHooks.OnTrackDone = Mp3EncodeTrack;
  OnMp3Progress = RipHooks.OnProgress;
  return {&encoder.GetJob(), {}};
}
