#pragma once

// The C interface of the loadable APE compressor module (apecompress.so).
// An adapter dlopens the module and binds these names with dlsym; the
// typedefs below are the types to cast the symbols to.

#include "codecs/wav/wave_format.h"

extern "C" {

// The interface version a caller asks GetInterfaceCompatibility about.
inline constexpr int APE_INTERFACE_VERSION = 3990;

// Compression levels the compressor accepts.
inline constexpr int APE_COMPRESSION_LEVEL_FAST = 1000;
inline constexpr int APE_COMPRESSION_LEVEL_NORMAL = 2000;
inline constexpr int APE_COMPRESSION_LEVEL_HIGH = 3000;
inline constexpr int APE_COMPRESSION_LEVEL_EXTRA_HIGH = 4000;
inline constexpr int APE_COMPRESSION_LEVEL_INSANE = 5000;

// Audio bytes of -1: the caller does not know how much audio follows, or
// cannot say it in an int. The compressor then allows as much as a WAV
// file's 32-bit sizes can describe.
inline constexpr int APE_MAX_AUDIO_BYTES_UNKNOWN = -1;

// Header bytes of -1: store no WAV header; decoders make one themselves.
inline constexpr int APE_CREATE_WAV_HEADER_ON_DECOMPRESSION = -1;

// Results of the entry points (0 is success everywhere).
enum ApeCompressResult {
  APE_COMPRESS_SUCCESS = 0,
  APE_COMPRESS_ERROR_INCOMPATIBLE_VERSION = 1,
  APE_COMPRESS_ERROR_INVALID_ARGUMENT = 2,
  APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT = 3,      // not 16-bit stereo PCM
  APE_COMPRESS_ERROR_INVALID_LEVEL = 4,           // not 1000..5000 in steps of 1000
  APE_COMPRESS_ERROR_STORED_HEADER = 5,           // only header bytes -1 is supported
  APE_COMPRESS_ERROR_CANNOT_CREATE_FILE = 6,
  APE_COMPRESS_ERROR_WRITE_FAILED = 7,
  APE_COMPRESS_ERROR_MORE_DATA_THAN_ANNOUNCED = 8,
  APE_COMPRESS_ERROR_NO_AUDIO = 9,                // finished without a single sample
  APE_COMPRESS_ERROR_NOT_STARTED = 10,            // AddData/Finish before a good Start
  APE_COMPRESS_ERROR_OUT_OF_MEMORY = 11,
  APE_COMPRESS_ERROR_UNSUPPORTED_TERMINATING_DATA = 12,
  APE_COMPRESS_ERROR_ALREADY_STARTED = 13,
};

typedef void* APE_COMPRESS_HANDLE;

// The module's exported names, for dlsym.
#define APE_GET_INTERFACE_COMPATIBILITY_NAME "GetInterfaceCompatibility"
#define APE_COMPRESS_CREATE_NAME "c_APECompress_Create"
#define APE_COMPRESS_DESTROY_NAME "c_APECompress_Destroy"
#define APE_COMPRESS_START_NAME "c_APECompress_Start"
#define APE_COMPRESS_ADD_DATA_NAME "c_APECompress_AddData"
#define APE_COMPRESS_FINISH_NAME "c_APECompress_Finish"

// 0 when the module speaks `version`; otherwise non-zero, and with
// `displayWarning` set a warning on standard error. `parentWindow` is unused.
typedef int (*proc_GetInterfaceCompatibility)(int version, int displayWarning, void* parentWindow);

// A new compressor, or null; `errorCode` (may be null) receives the result.
typedef APE_COMPRESS_HANDLE (*proc_APECompress_Create)(int* errorCode);

// Releases the compressor and closes its file (an unfinished file stays
// incomplete). Null is allowed.
typedef void (*proc_APECompress_Destroy)(APE_COMPRESS_HANDLE handle);

// Creates `outputFilename` (UTF-8) and readies the compressor for at most
// `maxAudioBytes` bytes of PCM (or APE_MAX_AUDIO_BYTES_UNKNOWN) in `format`
// (16-bit stereo PCM only).
// `headerData` must be null and `headerBytes` APE_CREATE_WAV_HEADER_ON_DECOMPRESSION.
typedef int (*proc_APECompress_Start)(APE_COMPRESS_HANDLE handle, const char* outputFilename,
                                      const WaveFormatEx* format, int maxAudioBytes,
                                      int compressionLevel, const void* headerData,
                                      int headerBytes);

// Feeds `bytes` bytes of PCM; any piece size, not necessarily whole samples.
typedef int (*proc_APECompress_AddData)(APE_COMPRESS_HANDLE handle, unsigned char* data,
                                        int bytes);

// Writes the rest of the audio and completes the file. Only null/0/0 is
// supported for the terminating data.
typedef int (*proc_APECompress_Finish)(APE_COMPRESS_HANDLE handle, unsigned char* terminatingData,
                                       int terminatingBytes, int wavTerminatingBytes);

#define APE_COMPRESS_EXPORT __attribute__((visibility("default")))

APE_COMPRESS_EXPORT int GetInterfaceCompatibility(int version, int displayWarning,
                                                  void* parentWindow);
APE_COMPRESS_EXPORT APE_COMPRESS_HANDLE c_APECompress_Create(int* errorCode);
APE_COMPRESS_EXPORT void c_APECompress_Destroy(APE_COMPRESS_HANDLE handle);
APE_COMPRESS_EXPORT int c_APECompress_Start(APE_COMPRESS_HANDLE handle, const char* outputFilename,
                                            const WaveFormatEx* format, int maxAudioBytes,
                                            int compressionLevel, const void* headerData,
                                            int headerBytes);
APE_COMPRESS_EXPORT int c_APECompress_AddData(APE_COMPRESS_HANDLE handle, unsigned char* data,
                                              int bytes);
APE_COMPRESS_EXPORT int c_APECompress_Finish(APE_COMPRESS_HANDLE handle,
                                             unsigned char* terminatingData, int terminatingBytes,
                                             int wavTerminatingBytes);

}  // extern "C"
