#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "codecs/apecompress/ape_compress_api.h"
#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"
#include "platform/loadable_module.h"

class CWavReader;
class TrackEncodingMonitor;

// The APE adapter: compresses each ripped track through the compressor
// module into its output file, then ends the file with an ID3v1 tag. Its
// single instance keeps the module and its entry points for the process;
// each track has a compressor of its own, so tracks may be encoded at once.
class CApeEncoder {
 public:
  static constexpr const char* kModuleName = "apecompress.so";

  // The one adapter of the program.
  static CApeEncoder& GetInstance();
  CApeEncoder(const CApeEncoder&) = delete;
  CApeEncoder& operator=(const CApeEncoder&) = delete;

  CTrackJob& GetJob() { return m_job; }
  // Empty when the module serves, else the missing module or entry point.
  const std::string& MissingPiece() const { return m_strMissingPiece; }

  // 1 when the module is loaded, speaks our interface version and has all
  // five entry points; else 0, and MissingPiece() names what failed. The
  // name is a file beside the program or a path. Called before a run.
  int LoadApeLibrary(const std::string& moduleName = kModuleName);
  bool IsLibraryLoaded() const;
  // Releases the module; the next conversion loads it afresh. Tracks still
  // being compressed keep it until they are done.
  void UnloadApeLibrary();

  // The OnTrackDone hook's body: compresses track n of the job from its
  // temporary WAV file into its output file and tags it; a track that cannot
  // be written is reported failed with its reason. Calls for different
  // tracks may run at the same time.
  void EncodeTrack(int track);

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

  CApeEncoder() = default;
  // The name of what the module lacks, or empty when it serves.
  static std::string BindModule(BoundModule& bound);
  ModulePtr Module() const;
  void ReleaseModule(const BoundModule& bound);
  TrackFailure Encode(int track);
  TrackFailure Compress(const BoundModule& bound, CWavReader& wav, const std::string& apePath, int track);
  static TrackFailure AddAudio(const EntryPoints& entry, APE_COMPRESS_HANDLE compressor, CWavReader& wav,
                               TrackEncodingMonitor& monitor);

  CTrackJob m_job;
  std::string m_strMissingPiece;
  mutable std::mutex m_moduleLock;
  ModulePtr m_pModule;  // under m_moduleLock; null when unloaded
};

// The OnTrackDone hook of an APE conversion; the second argument is unused.
void ApeEncodeTrack(int track, int unused);

// The APE case of the Start logic: loads the module, installs the hook and
// hands back the job, or names the missing piece.
FormatSetup PrepareApeFormat(const std::string& moduleName = CApeEncoder::kModuleName);
