#include "encoders/mp3_encoder.h"

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <utility>

#include "core/rip_worker.h"
#include "platform/code_page.h"
#include "tags/id3v1_tag.h"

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

}  // namespace

CMp3Encoder& CMp3Encoder::GetInstance() {
  // Never destroyed: a rip still running at exit keeps its module.
  static CMp3Encoder* const instance = new CMp3Encoder;
  return *instance;
}

CMp3Encoder::CMp3Encoder(const std::string& moduleName, Clock clock)
    : m_module(moduleName), m_clock(clock ? std::move(clock) : Clock(SteadyMilliseconds)) {
  BindEntryPoints();
}

void CMp3Encoder::BindEntryPoints() {
  if (!m_module.IsLoaded()) {
    m_strMissing = m_module.Path();
    return;
  }
  const auto bind = [this](auto& entryPoint, const char* name) {
    void* symbol = m_module.Symbol(name);
    if (symbol == nullptr && m_strMissing.empty()) m_strMissing = m_module.Path() + ": " + name;
    entryPoint = reinterpret_cast<std::remove_reference_t<decltype(entryPoint)>>(symbol);
  };
  bind(MPGE_initializeWork, "MPGE_initializeWork");
  bind(MPGE_detectConfigure, "MPGE_detectConfigure");
  bind(MPGE_processFrame, "MPGE_processFrame");
  bind(MPGE_closeCoder, "MPGE_closeCoder");
  bind(MPGE_endCoder, "MPGE_endCoder");
  bind(MPGE_getUnitStates, "MPGE_getUnitStates");
  bind(MPGE_getConfigure, "MPGE_getConfigure");
  bind(MPGE_setConfigure, "MPGE_setConfigure");
}

void CMp3Encoder::EncodeTrack(int track) {
  // A failed encode leaves nothing worth a tag: no file, an old one, or a part.
  if (!Encode(track) || !TagOutput(track)) ReportTrackFailed(track, TrackFailure::EncoderFailed);
}

bool CMp3Encoder::Encode(int track) {
  const std::string& outputPath = m_job.GetPath(track);
  if (outputPath.empty() || !m_strMissing.empty()) return false;
  MPGE_initializeWork();
  const bool encoded = Configure(TempWavPath(track), outputPath) && MPGE_detectConfigure() == MPGE_OK && EncodeFrames();
  const bool closed = MPGE_closeCoder() == MPGE_OK;
  MPGE_endCoder();
  return encoded && closed;
}

bool CMp3Encoder::Configure(const std::string& wavPath, const std::string& outputPath) {
  const int bitrate = m_nMode == MP3_MODE_NORMAL ? kBitrateNormal : kBitratePhone;
  // Each setting is given, and each must be accepted: a sum of results
  // could hide a refusal behind another code.
  const int input = MPGE_setConfigure(MPGE_CONFIG_INPUT_FILE, 0, wavPath.c_str());
  const int output = MPGE_setConfigure(MPGE_CONFIG_OUTPUT_FILE, 0, outputPath.c_str());
  const int rate = MPGE_setConfigure(MPGE_CONFIG_BITRATE, bitrate, nullptr);
  return input == MPGE_OK && output == MPGE_OK && rate == MPGE_OK;
}

bool CMp3Encoder::EncodeFrames() {
  m_nOutFrequency = m_nFrameSamples = 0;
  MPGE_getConfigure(MPGE_CONFIG_OUT_FREQUENCY, &m_nOutFrequency);
  MPGE_getConfigure(MPGE_CONFIG_FRAME_SAMPLES, &m_nFrameSamples);
  m_nStartTime = m_nLastReportTime = m_clock();
  int result = MPGE_processFrame();
  for (; result == MPGE_FRAME_MORE; result = MPGE_processFrame()) {
    std::uint32_t frameCount = 0;
    MPGE_getConfigure(MPGE_CONFIG_FRAME_COUNT, &frameCount);
    if (frameCount % kFramesPerReport == 0) ReportProgress(frameCount);
  }
  return result == MPGE_FRAME_END;
}

void CMp3Encoder::ReportProgress(std::uint32_t frameCount) {
  const std::int64_t now = m_clock();
  if (now - m_nLastReportTime < kReportIntervalMs || OnMp3Progress == nullptr) return;
  m_nLastReportTime = now;
  const double seconds = static_cast<double>(now - m_nStartTime) / 1000.0;
  const double speed = static_cast<double>(m_nFrameSamples) * frameCount / (m_nOutFrequency * seconds);
  OnMp3Progress(PROGRESS_POSITION, ProgressValue(speed));
}

bool CMp3Encoder::TagOutput(int track) const {
  CId3v1Tag tag;
  if (tag.OpenTag(m_job.GetPath(track)) != 0) return false;
  const int titleResult = tag.SetTitle(Utf8ToTagCodePage(m_job.GetTitle(track)));
  const int artistResult = tag.SetArtist(Utf8ToTagCodePage(m_job.GetSinger(track)));
  tag.Close();
  return titleResult == 0 && artistResult == 0;
}

void Mp3EncodeTrack(int track, int /*unused*/) { CMp3Encoder::GetInstance().EncodeTrack(track); }

FormatSetup PrepareMp3Format(int mode) {
  CMp3Encoder& encoder = CMp3Encoder::GetInstance();
  if (!encoder.MissingPiece().empty()) return {nullptr, encoder.MissingPiece()};
  encoder.SetMode(mode);
  RipHooks.OnTrackDone = Mp3EncodeTrack;
  OnMp3Progress = RipHooks.OnProgress;
  return {&encoder.Job(), {}};
}
