#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "codecs/mp3encode/mp3encode.h"
#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"
#include "platform/loadable_module.h"

constexpr int MP3_MODE_NORMAL = 1;  // 256 kbit/s
constexpr int MP3_MODE_PHONE = 2;   // 64 kbit/s, and every mode but 1

// Where the MP3 adapter sends its encoding progress; the Start logic points
// it at the dialog's poster.
extern ProgressSlot OnMp3Progress;

// The MP3 adapter: drives the MP3 encoder module over a track's temporary
// WAV file once the rip worker has closed it, reports progress while it
// encodes, and tags the result with ID3v1.
class CMp3Encoder {
 public:
  static constexpr const char* kModuleName = "mp3encode.so";
  // Milliseconds on a clock that never goes back.
  using Clock = std::function<std::int64_t()>;

  // The one adapter of the program, on the module beside the executable.
  static CMp3Encoder& GetInstance();

  // Tests pass their own module (file name or path) and clock.
  explicit CMp3Encoder(const std::string& moduleName = kModuleName, Clock clock = {});

  void SetMode(int mode) { m_nMode = mode; }
  CTrackJob& Job() { return m_job; }
  // Empty when the module and all its entry points were found, else the
  // missing module or entry point, for a message.
  const std::string& MissingPiece() const { return m_strMissing; }

  // Encodes track n of the job from its temporary WAV file and tags it;
  // a track that cannot be encoded or tagged is reported failed.
  void EncodeTrack(int track);

 private:
  void BindEntryPoints();
  bool Encode(int track);
  bool Configure(const std::string& wavPath, const std::string& outputPath);
  bool EncodeFrames();
  void ReportProgress(std::uint32_t frameCount);
  bool TagOutput(int track) const;

  int m_nMode = 0;
  LoadableModule m_module;
  MPGE_initializeWork_fn MPGE_initializeWork = nullptr;
  MPGE_setConfigure_fn MPGE_setConfigure = nullptr;
  MPGE_getConfigure_fn MPGE_getConfigure = nullptr;
  MPGE_detectConfigure_fn MPGE_detectConfigure = nullptr;
  MPGE_processFrame_fn MPGE_processFrame = nullptr;
  MPGE_closeCoder_fn MPGE_closeCoder = nullptr;
  MPGE_endCoder_fn MPGE_endCoder = nullptr;
  MPGE_getUnitStates_fn MPGE_getUnitStates = nullptr;
  std::string m_strMissing;
  CTrackJob m_job;

  // The state of the encode in progress.
  Clock m_clock;
  std::uint32_t m_nOutFrequency = 0;
  std::uint32_t m_nFrameSamples = 0;
  std::int64_t m_nStartTime = 0;
  std::int64_t m_nLastReportTime = 0;
};

// The OnTrackDone hook of an MP3 conversion; the second argument is unused.
void Mp3EncodeTrack(int track, int unused);

// The MP3 block of the Start logic: mode MP3_MODE_NORMAL or MP3_MODE_PHONE.
FormatSetup PrepareMp3Format(int mode);
