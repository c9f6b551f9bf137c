#pragma once

#include <cstdint>
#include <string>

#include "core/rip_hooks.h"
#include "core/start_conversion.h"
#include "core/track_job.h"

// Our APE compressor module, found beside the program.
inline constexpr const char* kApeModuleName = "apecompress.so";

// The APE adapter: compresses each track through the compressor module while
// the rip worker reads it, then ends the file with an ID3v1 tag. The module,
// its entry points and the current compressor are process-wide; everything
// after LoadApeLibrary runs on the rip worker's thread.
class CApeEncoder {
 public:
  static CApeEncoder& GetInstance();
  virtual ~CApeEncoder();
  CApeEncoder(const CApeEncoder&) = delete;
  CApeEncoder& operator=(const CApeEncoder&) = delete;

  // 1 when the module is loaded, speaks our interface version and has all
  // five entry points; else 0, and MissingPiece() names what failed. The
  // name is a file beside the program or a path.
  int LoadApeLibrary(const std::string& moduleName = kApeModuleName);
  bool IsLibraryLoaded() const;
  // Releases the module; the next conversion loads it afresh.
  void UnloadApeLibrary();
  const std::string& MissingPiece() const { return m_strMissingPiece; }

  CTrackJob& GetJob() { return m_job; }

  // The bodies of the four rip hooks below.
  void TrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes);
  void TrackStart(int track);
  void AudioChunk(const std::uint8_t* data, int size);
  void TrackDataEnd();

 private:
  CApeEncoder() = default;
  bool StartCompressor();
  void FailTrack();

  int m_nCurrentTrack = -1;
  std::uint64_t m_nDataBytes = 0;
  CTrackJob m_job;
  const WaveFormatEx* m_pFormat = nullptr;
  bool m_bDataRefused = false;  // the compressor refused a piece of this track
  std::string m_strMissingPiece;
};

// The rip hooks of an APE conversion.
void ApeTrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes);
void ApeTrackStart(int track);
void ApeAudioChunk(const std::uint8_t* data, int size);
void ApeTrackDataEnd();

// The APE case of the Start logic: loads the module, installs the hooks and
// hands back the job, or names the missing piece.
FormatSetup PrepareApeFormat(const std::string& moduleName = kApeModuleName);
