#include "encoders/ape_encoder.h"

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "codecs/apecompress/ape_compress_api.h"
#include "platform/code_page.h"
#include "platform/loadable_module.h"
#include "tags/ape_tag.h"
#include "tags/text_conversion.h"

namespace {

// The library passes its data on in pieces no larger than this.
constexpr int kMaxPieceBytes = 1024;

struct ApeEntryPoints {
  proc_APECompress_Create Create = nullptr;
  proc_APECompress_Destroy Destroy = nullptr;
  proc_APECompress_Start Start = nullptr;
  proc_APECompress_AddData AddData = nullptr;
  proc_APECompress_Finish Finish = nullptr;
};

std::unique_ptr<LoadableModule> g_module;
ApeEntryPoints g_table;
APE_COMPRESS_HANDLE g_compressor = nullptr;

bool TableIsBound() { return g_table.Create != nullptr; }

void UnloadLibrary() {
  g_table = ApeEntryPoints{};
  g_module.reset();
}

template <typename Proc>
bool Bind(Proc& proc, const char* name) {
  proc = reinterpret_cast<Proc>(g_module->Symbol(name));
  return proc != nullptr;
}

// The name of the first entry point that is missing, or null.
const char* BindEntryPoints() {
  if (!Bind(g_table.Create, APE_COMPRESS_CREATE_NAME)) return APE_COMPRESS_CREATE_NAME;
  if (!Bind(g_table.Destroy, APE_COMPRESS_DESTROY_NAME)) return APE_COMPRESS_DESTROY_NAME;
  if (!Bind(g_table.Start, APE_COMPRESS_START_NAME)) return APE_COMPRESS_START_NAME;
  if (!Bind(g_table.AddData, APE_COMPRESS_ADD_DATA_NAME)) return APE_COMPRESS_ADD_DATA_NAME;
  if (!Bind(g_table.Finish, APE_COMPRESS_FINISH_NAME)) return APE_COMPRESS_FINISH_NAME;
  return nullptr;
}

bool IsCompatible() {
  const auto compatibility = reinterpret_cast<proc_GetInterfaceCompatibility>(
      g_module->Symbol(APE_GET_INTERFACE_COMPATIBILITY_NAME));
  return compatibility != nullptr && compatibility(APE_INTERFACE_VERSION, 1, nullptr) == 0;
}

void DestroyCompressor() {
  g_table.Destroy(g_compressor);
  g_compressor = nullptr;
}

bool AppendTrackTag(const std::string& path, const std::string& title, const std::string& singer) {
  // The whole name, characters beyond 16 bits included, so that the tag
  // opens the very file the compressor wrote.
  CApeTag tag(FileSystemNameToWide(path), true);
  return tag.AppendId3v1(Utf8ToTagCodePage(title), Utf8ToTagCodePage(singer)) == 1;
}

}  // namespace

CApeEncoder& CApeEncoder::GetInstance() {
  static CApeEncoder* instance = new CApeEncoder;  // lives until the process ends
  return *instance;
}

CApeEncoder::~CApeEncoder() = default;

int CApeEncoder::LoadApeLibrary(const std::string& moduleName) {
  // Unloaded first, so that a module loaded again starts afresh.
  UnloadLibrary();
  g_module = std::make_unique<LoadableModule>(moduleName);
  m_strMissingPiece.clear();
  if (!g_module->IsLoaded()) {
    m_strMissingPiece = g_module->Path();
  } else if (!IsCompatible()) {
    m_strMissingPiece = g_module->Path() + ": " + APE_GET_INTERFACE_COMPATIBILITY_NAME;
  } else if (const char* missing = BindEntryPoints(); missing != nullptr) {
    m_strMissingPiece = g_module->Path() + ": " + missing;
  }
  if (m_strMissingPiece.empty()) return 1;
  UnloadLibrary();
  return 0;
}

bool CApeEncoder::IsLibraryLoaded() const { return TableIsBound(); }

void CApeEncoder::UnloadApeLibrary() { UnloadLibrary(); }

void CApeEncoder::TrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes) {
  m_pFormat = format;
  m_nDataBytes = dataBytes;
}

void CApeEncoder::TrackStart(int track) {
  m_nCurrentTrack = track;
  m_bDataRefused = false;
  // Without the library (a start of this conversion failed) the track gets
  // no file, and must not count as done.
  if (!TableIsBound() || m_job.GetPath(track).empty() || !StartCompressor()) FailTrack();
}

bool CApeEncoder::StartCompressor() {
  int error = 0;
  g_compressor = g_table.Create(&error);
  if (g_compressor == nullptr) {
    UnloadLibrary();
    return false;
  }
  const int started = g_table.Start(g_compressor, m_job.GetPath(m_nCurrentTrack).c_str(), m_pFormat, static_cast<int>(m_nDataBytes),
                                    APE_COMPRESSION_LEVEL_HIGH, nullptr, APE_CREATE_WAV_HEADER_ON_DECOMPRESSION);
  if (started == APE_COMPRESS_SUCCESS) return true;
  DestroyCompressor();
  UnloadLibrary();
  return false;
}

void CApeEncoder::AudioChunk(const std::uint8_t* data, int size) {
  if (g_compressor == nullptr) return;
  for (int offset = 0; offset < size && !m_bDataRefused; offset += kMaxPieceBytes) {
    const int piece = std::min(kMaxPieceBytes, size - offset);
    // The compressor only reads the bytes; its C interface lacks the const.
    auto* bytes = const_cast<std::uint8_t*>(data + offset);
    m_bDataRefused = g_table.AddData(g_compressor, bytes, piece) != APE_COMPRESS_SUCCESS;
  }
}

void CApeEncoder::TrackDataEnd() {
  if (g_compressor == nullptr) return;
  const bool finished = g_table.Finish(g_compressor, nullptr, 0, 0) == APE_COMPRESS_SUCCESS && !m_bDataRefused;
  DestroyCompressor();
  const std::string& path = m_job.GetPath(m_nCurrentTrack);
  if (!finished) {
    // A file the compressor could not complete would pass for the track.
    ::unlink(path.c_str());
    FailTrack();
  } else if (!AppendTrackTag(path, m_job.GetTitle(m_nCurrentTrack), m_job.GetSinger(m_nCurrentTrack))) {
    FailTrack();
  }
}

void CApeEncoder::FailTrack() { ReportTrackFailed(m_nCurrentTrack, TrackFailure::EncoderFailed); }

void ApeTrackFormat(const WaveFormatEx* format, std::uint64_t dataBytes) {
  CApeEncoder::GetInstance().TrackFormat(format, dataBytes);
}

void ApeTrackStart(int track) { CApeEncoder::GetInstance().TrackStart(track); }

void ApeAudioChunk(const std::uint8_t* data, int size) { CApeEncoder::GetInstance().AudioChunk(data, size); }

void ApeTrackDataEnd() { CApeEncoder::GetInstance().TrackDataEnd(); }

FormatSetup PrepareApeFormat(const std::string& moduleName) {
  CApeEncoder& encoder = CApeEncoder::GetInstance();
  if (encoder.LoadApeLibrary(moduleName) == 0) return {nullptr, encoder.MissingPiece()};
  RipHooks.OnTrackFormat = ApeTrackFormat;
  RipHooks.OnTrackStart = ApeTrackStart;
  RipHooks.OnAudioChunk = ApeAudioChunk;
  RipHooks.OnTrackDataEnd = ApeTrackDataEnd;
  return {&encoder.GetJob(), {}};
}
