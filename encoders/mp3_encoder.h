#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "codecs/mp3encode/mp3encode.h"
#include "core/encoding_run.h"
#include "core/output_format.h"
#include "core/track_job.h"
#include "platform/loadable_module.h"

constexpr int MP3_MODE_NORMAL = 1;  // 256 kbit/s
constexpr int MP3_MODE_PHONE = 2;   // 64 kbit/s, and every mode but 1

// The MP3 adapter of one run: drives a coder of the MP3 encoder module of
// its own for each track over the track's temporary WAV file once the run
// has closed it, reports its encoding speed to the run while it encodes,
// and writes the track's modern tag and ID3v1 block. Tracks may be encoded
// at once.
class CMp3Encoder {
 public:
  static constexpr const char* kModuleName = "mp3encode.so";
  // Milliseconds on a clock that never goes back; called from every thread
  // that encodes.
  using Clock = std::function<std::int64_t()>;

  // The module is a file beside the program or a path; the dynamic loader
  // shares one loaded module among every run that names it. Tests pass
  // their own module and clock.
  CMp3Encoder(CTrackJob job, EncodingRun& run, int mode, const std::string& moduleName = kModuleName,
              Clock clock = {});

  // Empty when the module and all its entry points were found, else the
  // missing module or entry point, for a message.
  const std::string& MissingPiece() const { return m_strMissingPiece; }

  // The OnTrackDone hook's body: encodes track n of the job from its
  // temporary WAV file into its output file and tags it; a track that cannot
  // be written is reported failed with its reason. Calls for different
  // tracks may run at the same time.
  void EncodeTrack(int track);

 private:
  struct EntryPoints {
    MPGE_openCoder_fn openCoder = nullptr;
    MPGE_setConfigureHandle_fn setConfigure = nullptr;
    MPGE_getConfigureHandle_fn getConfigure = nullptr;
    MPGE_detectConfigureHandle_fn detectConfigure = nullptr;
    MPGE_processFrameHandle_fn processFrame = nullptr;
    MPGE_closeCoderHandle_fn closeCoder = nullptr;
    MPGE_getUnitStatesHandle_fn getUnitStates = nullptr;
    MPGE_releaseCoder_fn releaseCoder = nullptr;
  };
  // How fast one track is being encoded, for the run's speed reports.
  struct SpeedReport {
    std::uint32_t outFrequency = 0;
    std::uint32_t frameSamples = 0;
    std::int64_t startTime = 0;
    std::int64_t lastReportTime = 0;
  };

  void BindModule();
  TrackFailure Encode(int track, const std::string& wavPath, const std::string& outputPath) const;
  bool Configure(MPGE_HANDLE coder, const std::string& wavPath, const std::string& outputPath) const;
  TrackFailure EncodeFrames(MPGE_HANDLE coder, int track) const;
  void ReportSpeed(SpeedReport& speed, std::uint32_t frameCount) const;

  const CTrackJob m_job;
  EncodingRun& m_run;
  LoadableModule m_module;
  EntryPoints m_entryPoints;
  std::string m_strMissingPiece;
  const int m_nMode;
  Clock m_clock;
};

// The MP3 block of the Start logic: an adapter for the run in mode
// MP3_MODE_NORMAL or MP3_MODE_PHONE, or the missing piece of its module.
FormatSetup PrepareMp3Format(const CTrackJob& job, EncodingRun& run, int mode);
