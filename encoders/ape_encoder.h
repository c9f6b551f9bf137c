#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "codecs/apecompress/ape_compress_api.h"
#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"
#include "encoders/track_output_file.h"
#include "platform/loadable_module.h"

// The APE adapter: compresses each track through the compressor module while
// the rip worker reads it, then ends the file with an ID3v1 tag. Its single
// instance keeps the module, its entry points and the current compressor for
// the whole process; everything after LoadApeLibrary runs on the rip
// worker's thread.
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
  // name is a file beside the program or a path.
  int LoadApeLibrary(const std::string& moduleName = kModuleName);
  bool IsLibraryLoaded() const { return m_pModule != nullptr; }
  // Releases the module (and any track in progress); the next conversion
  // loads it afresh.
  void UnloadApeLibrary();

  // The bodies of the rip hooks below.
  void TrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes);
  void TrackStart(int track);
  void AudioChunk(const std::uint8_t* data, int size);
  void TrackDataEnd();
  void TrackAbandoned(int track);

 private:
  struct EntryPoints {
    proc_GetInterfaceCompatibility getInterfaceCompatibility = nullptr;
    proc_APECompress_Create create = nullptr;
    proc_APECompress_Destroy destroy = nullptr;
    proc_APECompress_Start start = nullptr;
    proc_APECompress_AddData addData = nullptr;
    proc_APECompress_Finish finish = nullptr;
  };

  CApeEncoder() = default;
  void BindModule();
  TrackFailure StartTrack(int track);
  TrackFailure FinishTrack();
  void AbandonTrack();
  void FailTrack(TrackFailure reason);

  CTrackJob m_job;
  std::unique_ptr<LoadableModule> m_pModule;
  EntryPoints m_entryPoints;
  std::string m_strMissingPiece;

  // The track being compressed.
  const WaveFormatEx* m_pFormat = nullptr;
  std::uint64_t m_nDataBytes = 0;
  int m_nCurrentTrack = -1;
  TrackOutputFile m_output;
  APE_COMPRESS_HANDLE m_hCompressor = nullptr;
};

// The rip hooks of an APE conversion.
void ApeTrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes);
void ApeTrackStart(int track);
void ApeAudioChunk(const std::uint8_t* data, int size);
void ApeTrackDataEnd();
void ApeTrackAbandoned(int track);

// The APE case of the Start logic: loads the module, installs the hooks and
// hands back the job, or names the missing piece.
FormatSetup PrepareApeFormat(const std::string& moduleName = CApeEncoder::kModuleName);
