#include "encoders/ape_encoder.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "codecs/wav/wav_reader.h"
#include "encoders/modern_track_tag.h"
#include "encoders/track_encoding_monitor.h"
#include "encoders/track_output_file.h"
#include "platform/code_page.h"
#include "platform/module_binder.h"
#include "tags/ape_tag.h"
#include "tags/text_conversion.h"

namespace {

// The library passes its data on in pieces no larger than this.
constexpr int kMaxPieceBytes = 1024;
// Audio read from the WAV file between two looks at progress and a stop
// request: a whole number of pieces for every frame size.
constexpr std::size_t kFramesPerBlock = 16 * kMaxPieceBytes;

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

CApeEncoder::CApeEncoder(CTrackJob job, EncodingRun& run, const std::string& moduleName)
    : m_job(std::move(job)), m_run(run) {
  auto bound = std::make_shared<BoundModule>(moduleName);
  m_strMissingPiece = BindModule(*bound);
  if (m_strMissingPiece.empty()) m_pModule = std::move(bound);
}

std::string CApeEncoder::BindModule(BoundModule& bound) {
  EntryPoints& entry = bound.entry;
  const char* missing =
      BindEntryPoints(bound.module, {{APE_GET_INTERFACE_COMPATIBILITY_NAME, entry.getInterfaceCompatibility},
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
  return missing != nullptr ? NameModulePiece(bound.module, missing) : std::string();
}

bool CApeEncoder::IsLibraryLoaded() const { return Module() != nullptr; }

CApeEncoder::ModulePtr CApeEncoder::Module() const {
  const std::lock_guard lock(m_moduleLock);
  return m_pModule;
}

// Tracks still being compressed keep their share until they are done.
void CApeEncoder::ReleaseModule(const BoundModule& bound) {
  const std::lock_guard lock(m_moduleLock);
  if (m_pModule.get() == &bound) m_pModule.reset();
}

void CApeEncoder::EncodeTrack(int track) {
  const TrackFailure failure = Encode(track);
  if (failure != TrackFailure::None) m_run.ReportTrackFailed(track, failure);
}

TrackFailure CApeEncoder::Encode(int track) {
  // Held to the end of the track, whoever releases the module meanwhile.
  const ModulePtr module = Module();
  // Without the module (it refused this conversion's audio) no track gets a file.
  if (module == nullptr) return TrackFailure::EncoderFailed;
  TrackOutputFile output;
  TrackFailure failure = output.Create(m_job, track, m_run);
  if (failure != TrackFailure::None) return failure;
  failure = CompressFile(m_run.TempWavPath(track), output.Path(), track);
  // The APEv2 tag first: the ID3v1 block follows it, as in every APE file.
  if (failure == TrackFailure::None) failure = WriteTrackModernTag(m_job, track, output.Path());
  if (failure == TrackFailure::None && !AppendTrackTag(output.Path(), m_job, track)) {
    failure = TrackFailure::TagNotWritten;
  }
  return failure == TrackFailure::None ? output.Commit() : failure;
}

TrackFailure CApeEncoder::CompressFile(const std::string& wavPath, const std::string& apePath, int track) {
  const ModulePtr module = Module();
  if (module == nullptr) return TrackFailure::EncoderFailed;
  CWavReader wav;
  if (wav.Open(wavPath) != CWavReader::OpenResult::Opened) return TrackFailure::EncoderFailed;
  return Compress(*module, wav, apePath, track);
}

// The compressor is destroyed, and its file closed, before the caller tags
// or discards the file.
TrackFailure CApeEncoder::Compress(const BoundModule& bound, CWavReader& wav, const std::string& apePath, int track) {
  const EntryPoints& entry = bound.entry;
  int error = 0;
  const std::unique_ptr<void, proc_APECompress_Destroy> compressor(entry.create(&error), entry.destroy);
  if (compressor == nullptr) return TrackFailure::EncoderFailed;
  const WaveFormatEx format = wav.GetFormat();
  const int started = entry.start(compressor.get(), apePath.c_str(), &format,
                                  AnnouncedBytes(wav.GetTotalFrames() * format.nBlockAlign),
                                  APE_COMPRESSION_LEVEL_HIGH, nullptr, APE_CREATE_WAV_HEADER_ON_DECOMPRESSION);
  const TrackFailure failure = FailureOf(started);
  if (RefusesEveryTrack(started)) ReleaseModule(bound);
  if (failure != TrackFailure::None) return failure;
  TrackEncodingMonitor monitor(m_run, track);
  if (const TrackFailure added = AddAudio(entry, compressor.get(), wav, monitor); added != TrackFailure::None) {
    return added;
  }
  return FailureOf(entry.finish(compressor.get(), nullptr, 0, 0));
}

TrackFailure CApeEncoder::AddAudio(const EntryPoints& entry, APE_COMPRESS_HANDLE compressor, CWavReader& wav,
                                   TrackEncodingMonitor& monitor) {
  const unsigned frameBytes = wav.GetFormat().nBlockAlign;
  std::vector<unsigned char> block(kFramesPerBlock * frameBytes);
  for (std::uint64_t done = 0; monitor.KeepEncoding(done, wav.GetTotalFrames());) {
    const long frames = wav.ReadStoredFrames(block.data(), kFramesPerBlock);
    if (frames <= 0) return frames == 0 ? TrackFailure::None : TrackFailure::EncoderFailed;
    const int size = static_cast<int>(frames * frameBytes);
    for (int offset = 0; offset < size; offset += kMaxPieceBytes) {
      const int piece = std::min(kMaxPieceBytes, size - offset);
      const TrackFailure failure = FailureOf(entry.addData(compressor, block.data() + offset, piece));
      if (failure != TrackFailure::None) return failure;
    }
    done += static_cast<std::uint64_t>(frames);
  }
  return TrackFailure::Stopped;
}

FormatSetup PrepareApeFormat(const CTrackJob& job, EncodingRun& run, const std::string& moduleName) {
  auto encoder = std::make_shared<CApeEncoder>(job, run, moduleName);
  if (!encoder->MissingPiece().empty()) return {{}, encoder->MissingPiece()};
  return {[encoder](int track, int /*unused*/) { encoder->EncodeTrack(track); }, {}};
}
