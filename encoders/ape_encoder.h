#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "codecs/apecompress/ape_compress_api.h"
#include "core/encoding_run.h"
#include "core/output_format.h"
#include "core/track_job.h"
#include "platform/loadable_module.h"

class CWavReader;
class TrackEncodingMonitor;

// The APE adapter of one run: compresses each ripped track through the
// compressor module into its output file, then writes the track's APEv2 tag
// and ends the file with the ID3v1 block. Each track has a compressor of its
// own, so tracks may be encoded at once.
class CApeEncoder {
 public:
  static constexpr const char* kModuleName = "apecompress.so";

  // Loads the module (a file beside the program or a path); the dynamic
  // loader shares one loaded module among every run that names it, and
  // unloads it once the last has let it go.
  CApeEncoder(CTrackJob job, EncodingRun& run, const std::string& moduleName = kModuleName);
  CApeEncoder(const CApeEncoder&) = delete;
  CApeEncoder& operator=(const CApeEncoder&) = delete;

  // Empty when the module is loaded, speaks our interface version and has
  // all five entry points, else the missing module or entry point.
  const std::string& MissingPiece() const { return m_strMissingPiece; }
  // False once the module refused the run's audio as a whole: it is let go
  // and no later track is given to it.
  bool IsLibraryLoaded() const;

  // The OnTrackDone hook's body: compresses track n of the job from its
  // temporary WAV file into its output file and tags it; a track that cannot
  // be written is reported failed with its reason. Calls for different
  // tracks may run at the same time.
  void EncodeTrack(int track);
  // Compresses a WAV file into the file at apePath (created, or emptied),
  // telling the run how far track n got; no tag is written. The reason
  // when it could not.
  TrackFailure CompressFile(const std::string& wavPath, const std::string& apePath, int track);

 private:
  struct EntryPoints {
    proc_GetInterfaceCompatibility getInterfaceCompatibility = nullptr;
    proc_APECompress_Create create = nullptr;
    proc_APECompress_Destroy destroy = nullptr;
    proc_APECompress_Start start = nullptr;
    proc_APECompress_AddData addData = nullptr;
    proc_APECompress_Finish finish = nullptr;
  };
  // The module with its entry points, shared by the tracks that use it.
  struct BoundModule {
    explicit BoundModule(const std::string& name) : module(name) {}
    LoadableModule module;
    EntryPoints entry;
  };
  using ModulePtr = std::shared_ptr<const BoundModule>;

  // The name of what the module lacks, or empty when it serves.
  static std::string BindModule(BoundModule& bound);
  ModulePtr Module() const;
  void ReleaseModule(const BoundModule& bound);
  TrackFailure Encode(int track);
  TrackFailure Compress(const BoundModule& bound, CWavReader& wav, const std::string& apePath, int track);
  static TrackFailure AddAudio(const EntryPoints& entry, APE_COMPRESS_HANDLE compressor, CWavReader& wav,
                               TrackEncodingMonitor& monitor);

  const CTrackJob m_job;
  EncodingRun& m_run;
  std::string m_strMissingPiece;
  mutable std::mutex m_moduleLock;
  ModulePtr m_pModule;  // under m_moduleLock; null when unloaded
};

// The APE block of the Start logic: an adapter for the run on its module,
// or the missing piece of the module.
FormatSetup PrepareApeFormat(const CTrackJob& job, EncodingRun& run,
                             const std::string& moduleName = CApeEncoder::kModuleName);
