#include "encoders/ape_encoder.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include "encoders/modern_track_tag.h"
#include "platform/code_page.h"
#include "platform/module_binder.h"
#include "tags/ape_tag.h"
#include "tags/text_conversion.h"

namespace {

// The library passes its data on in pieces no larger than this.
constexpr int kMaxPieceBytes = 1024;

// What the module is told of a track's size. Its int cannot hold every size
// a track can have; a larger one is announced as unknown, never negative.
int AnnouncedBytes(std::uint64_t dataBytes) {
  return dataBytes <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(dataBytes)
                                                                                 : APE_MAX_AUDIO_BYTES_UNKNOWN;
}

// Why a call of the module failed. Read at once after the call: the output
// errors leave the system's error number behind.
TrackFailure FailureOf(int result) {
  if (result == APE_COMPRESS_SUCCESS) return TrackFailure::None;
  if (result == APE_COMPRESS_ERROR_CANNOT_CREATE_FILE || result == APE_COMPRESS_ERROR_WRITE_FAILED) {
    return OutputFailure(errno);
  }
  return TrackFailure::EncoderFailed;
}

// A refusal that every track of the conversion would meet alike: the module
// cannot work for it at all. Any other failure belongs to its track.
bool RefusesEveryTrack(int startResult) {
  return startResult == APE_COMPRESS_ERROR_INCOMPATIBLE_VERSION ||
         startResult == APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT || startResult == APE_COMPRESS_ERROR_INVALID_LEVEL ||
         startResult == APE_COMPRESS_ERROR_STORED_HEADER;
}

bool AppendTrackTag(const std::string& path, const CTrackJob& job, int track) {
  // The name byte for byte, so that the tag opens the very file the
  // compressor wrote.
  CApeTag tag(FileSystemNameToWide(path), true);
  return tag.AppendId3v1(Utf8ToTagCodePage(job.GetTitle(track)), Utf8ToTagCodePage(job.GetSinger(track))) == 1;
}

}  // namespace

CApeEncoder& CApeEncoder::GetInstance() {
  static CApeEncoder* instance = new CApeEncoder;  // lives until the process ends
  return *instance;
}

int CApeEncoder::LoadApeLibrary(const std::string& moduleName) {
  // Unloaded first, so that a module loaded again starts afresh.
  UnloadApeLibrary();
  m_pModule = std::make_unique<LoadableModule>(moduleName);
  BindModule();
  if (m_strMissingPiece.empty()) return 1;
  UnloadApeLibrary();
  return 0;
}

void CApeEncoder::BindModule() {
  EntryPoints& entry = m_entryPoints;
  const char* missing =
      BindEntryPoints(*m_pModule, {{APE_GET_INTERFACE_COMPATIBILITY_NAME, entry.getInterfaceCompatibility},
                                   {APE_COMPRESS_CREATE_NAME, entry.create},
                                   {APE_COMPRESS_DESTROY_NAME, entry.destroy},
                                   {APE_COMPRESS_START_NAME, entry.start},
                                   {APE_COMPRESS_ADD_DATA_NAME, entry.addData},
                                   {APE_COMPRESS_FINISH_NAME, entry.finish}});
  // A module of another interface version is named by its version check,
  // whatever else it lacks.
  if (entry.getInterfaceCompatibility != nullptr &&
      entry.getInterfaceCompatibility(APE_INTERFACE_VERSION, 1, nullptr) != APE_COMPRESS_SUCCESS) {
    missing = APE_GET_INTERFACE_COMPATIBILITY_NAME;
  }
  m_strMissingPiece = missing != nullptr ? NameModulePiece(*m_pModule, missing) : std::string();
}

void CApeEncoder::UnloadApeLibrary() {
  AbandonTrack();
  m_entryPoints = EntryPoints{};
  m_pModule.reset();
}

void CApeEncoder::TrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes) {
  m_pFormat = format;
  m_nDataBytes = dataBytes;
}

void CApeEncoder::TrackStart(int track) {
  m_nCurrentTrack = track;
  const TrackFailure failure = StartTrack(track);
  if (failure != TrackFailure::None) FailTrack(failure);
}

TrackFailure CApeEncoder::StartTrack(int track) {
  // Without the module (it refused this conversion's audio) no track gets a file.
  if (!IsLibraryLoaded()) return TrackFailure::EncoderFailed;
  if (const TrackFailure failure = m_output.Create(m_job.GetPath(track)); failure != TrackFailure::None) {
    return failure;
  }
  int error = 0;
  m_hCompressor = m_entryPoints.create(&error);
  if (m_hCompressor == nullptr) return TrackFailure::EncoderFailed;
  const int started = m_entryPoints.start(m_hCompressor, m_output.Path().c_str(), m_pFormat,
                                          AnnouncedBytes(m_nDataBytes), APE_COMPRESSION_LEVEL_HIGH, nullptr,
                                          APE_CREATE_WAV_HEADER_ON_DECOMPRESSION);
  const TrackFailure failure = FailureOf(started);
  if (RefusesEveryTrack(started)) UnloadApeLibrary();
  return failure;
}

void CApeEncoder::AudioChunk(const std::uint8_t* data, int size) {
  for (int offset = 0; offset < size && m_hCompressor != nullptr; offset += kMaxPieceBytes) {
    const int piece = std::min(kMaxPieceBytes, size - offset);
    // The compressor only reads the bytes; its C interface lacks the const.
    auto* bytes = const_cast<std::uint8_t*>(data + offset);
    const TrackFailure failure = FailureOf(m_entryPoints.addData(m_hCompressor, bytes, piece));
    if (failure != TrackFailure::None) FailTrack(failure);
  }
}

void CApeEncoder::TrackDataEnd() {
  if (m_hCompressor == nullptr) return;
  const TrackFailure failure = FinishTrack();
  if (failure != TrackFailure::None) FailTrack(failure);
}

TrackFailure CApeEncoder::FinishTrack() {
  const TrackFailure finished = FailureOf(m_entryPoints.finish(m_hCompressor, nullptr, 0, 0));
  m_entryPoints.destroy(m_hCompressor);
  m_hCompressor = nullptr;
  if (finished != TrackFailure::None) return finished;
  // The APEv2 tag first: the ID3v1 block follows it, as in every APE file.
  if (const TrackFailure tagged = WriteTrackModernTag(m_job, m_nCurrentTrack, m_output.Path());
      tagged != TrackFailure::None) {
    return tagged;
  }
  if (!AppendTrackTag(m_output.Path(), m_job, m_nCurrentTrack)) return TrackFailure::TagNotWritten;
  return m_output.Commit();
}

// The worker reports the track failed with its own reason; what was
// compressed of it must not pass for the track.
void CApeEncoder::TrackAbandoned(int /*track*/) { AbandonTrack(); }

void CApeEncoder::AbandonTrack() {
  if (m_hCompressor != nullptr) m_entryPoints.destroy(m_hCompressor);
  m_hCompressor = nullptr;
  m_output.Discard();
}

void CApeEncoder::FailTrack(TrackFailure reason) {
  AbandonTrack();
  ReportTrackFailed(m_nCurrentTrack, reason);
}

void ApeTrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes) {
  CApeEncoder::GetInstance().TrackFormat(format, dataBytes);
}

void ApeTrackStart(int track) { CApeEncoder::GetInstance().TrackStart(track); }

void ApeAudioChunk(const std::uint8_t* data, int size) { CApeEncoder::GetInstance().AudioChunk(data, size); }

void ApeTrackDataEnd() { CApeEncoder::GetInstance().TrackDataEnd(); }

void ApeTrackAbandoned(int track) { CApeEncoder::GetInstance().TrackAbandoned(track); }

FormatSetup PrepareApeFormat(const std::string& moduleName) {
  CApeEncoder& encoder = CApeEncoder::GetInstance();
  if (encoder.LoadApeLibrary(moduleName) == 0) return {nullptr, encoder.MissingPiece()};
  RipHooks.OnTrackFormat = ApeTrackFormat;
  RipHooks.OnTrackStart = ApeTrackStart;
  RipHooks.OnAudioChunk = ApeAudioChunk;
  RipHooks.OnTrackDataEnd = ApeTrackDataEnd;
  RipHooks.OnTrackAbandoned = ApeTrackAbandoned;
  return {&encoder.GetJob(), {}};
}
