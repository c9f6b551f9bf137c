// The module's C entry points over CApeCompressor. No exception may leave
// them: every failure becomes a result code.

#include <cstdint>
#include <cstdio>
#include <new>

#include "codecs/apecompress/ape_compress_api.h"
#include "codecs/apecompress/ape_compressor.h"

namespace {

// A decoder gives the audio back as a WAV file, whose sizes are 32 bits: no
// track the format can carry is longer, so an unknown size reserves this.
constexpr std::int64_t kLargestAudioBytes = 0xFFFFFFFF;

CApeCompressor* Compressor(APE_COMPRESS_HANDLE handle) { return static_cast<CApeCompressor*>(handle); }

// Runs one compressor call and hands its result code through. An allocation that fails inside it,
// say while a buffer grows, becomes the out-of-memory code instead of unwinding into the C caller.
template <typename Call>
int Guarded(Call call) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return APE_COMPRESS_ERROR_OUT_OF_MEMORY;
  }
}

}  // namespace

extern "C" {

// Compatibility means an exact version match; an older or newer number is refused alike. The
// warning goes to stderr, so the window argument is ignored.
int GetInterfaceCompatibility(int version, int displayWarning, void* /*parentWindow*/) {
  if (version == APE_INTERFACE_VERSION) return APE_COMPRESS_SUCCESS;
  if (displayWarning != 0) {
    std::fprintf(stderr, "apecompress: interface version %d requested, this module speaks %d only\n", version,
                 APE_INTERFACE_VERSION);
  }
  return APE_COMPRESS_ERROR_INCOMPATIBLE_VERSION;
}

APE_COMPRESS_HANDLE c_APECompress_Create(int* errorCode) {
  auto* compressor = new (std::nothrow) CApeCompressor();
  // The caller may pass no error pointer; a null handle then signals the failed allocation.
  if (errorCode != nullptr) {
    *errorCode = compressor != nullptr ? APE_COMPRESS_SUCCESS : APE_COMPRESS_ERROR_OUT_OF_MEMORY;
  }
  return compressor;
}

// Deleting null does nothing. Destroying a started compressor before Finish closes its file with
// the zeroed placeholders still at the front.
void c_APECompress_Destroy(APE_COMPRESS_HANDLE handle) { delete Compressor(handle); }

int c_APECompress_Start(APE_COMPRESS_HANDLE handle, const char* outputFilename, const WaveFormatEx* format,
                        int maxAudioBytes, int compressionLevel, const void* headerData, int headerBytes) {
  if (handle == nullptr || format == nullptr) return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  if (headerData != nullptr || headerBytes != APE_CREATE_WAV_HEADER_ON_DECOMPRESSION) {
    return APE_COMPRESS_ERROR_STORED_HEADER;
  }
  // A negative size other than the unknown marker passes through here and is refused by Start.
  // Reserving for the unknown size costs little: 1073741823 blocks at 73728 per frame need 14564
  // seek entries, 58256 bytes.
  const std::int64_t audioBytes = maxAudioBytes == APE_MAX_AUDIO_BYTES_UNKNOWN ? kLargestAudioBytes : maxAudioBytes;
  return Guarded([&] { return Compressor(handle)->Start(outputFilename, *format, audioBytes, compressionLevel); });
}

int c_APECompress_AddData(APE_COMPRESS_HANDLE handle, unsigned char* data, int bytes) {
  // The sign is checked before the cast, which would turn -1 into a huge size.
  if (handle == nullptr || bytes < 0) return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  return Guarded([&] { return Compressor(handle)->AddData(data, static_cast<std::size_t>(bytes)); });
}

int c_APECompress_Finish(APE_COMPRESS_HANDLE handle, unsigned char* terminatingData, int terminatingBytes,
                         int wavTerminatingBytes) {
  if (handle == nullptr) return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  // The descriptor records zero terminating bytes, so none can be accepted. Refusing here leaves
  // the compressor started, and Finish can still be called without them.
  if (terminatingData != nullptr || terminatingBytes != 0 || wavTerminatingBytes != 0) {
    return APE_COMPRESS_ERROR_UNSUPPORTED_TERMINATING_DATA;
  }
  return Guarded([&] { return Compressor(handle)->Finish(); });
}

}  // extern "C"
