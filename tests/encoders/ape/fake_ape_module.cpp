// A stand-in for the APE compressor module that stores the PCM it is given
// as it stands, so a test can see exactly what reached it. Compile
// definitions make the broken variants:
//   FAKE_INCOMPATIBLE       GetInterfaceCompatibility refuses every version
//   FAKE_WITHOUT_FINISH     c_APECompress_Finish is not exported
//   FAKE_FAIL_CREATE_AT=n   the n-th Create since loading returns null
//   FAKE_FAIL_START_AT=n    the n-th Start cannot create its file (EACCES)
//   FAKE_REFUSE_FORMAT_AT=n the n-th Start refuses the audio format
//   FAKE_FAIL_DATA_AT=n     AddData fails for the n-th started track: the disk is full
//   FAKE_FAIL_FINISH_AT=n   the n-th Finish fails to write (EIO)
//   FAKE_LOSE_FILE_AT=n     the n-th Finish removes its file and succeeds
// FakeApePieceSizes tells the sizes of the AddData pieces since loading,
// FakeApeAnnouncedSizes the audio size each Start was given. Compressors may
// work on several threads at once, as the adapter's are.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

#include "codecs/apecompress/ape_compress_api.h"

#ifndef FAKE_FAIL_CREATE_AT
#define FAKE_FAIL_CREATE_AT 0
#endif
#ifndef FAKE_FAIL_START_AT
#define FAKE_FAIL_START_AT 0
#endif
#ifndef FAKE_REFUSE_FORMAT_AT
#define FAKE_REFUSE_FORMAT_AT 0
#endif
#ifndef FAKE_FAIL_DATA_AT
#define FAKE_FAIL_DATA_AT 0
#endif
#ifndef FAKE_LOSE_FILE_AT
#define FAKE_LOSE_FILE_AT 0
#endif
#ifndef FAKE_FAIL_FINISH_AT
#define FAKE_FAIL_FINISH_AT 0
#endif

namespace {

struct StoringCompressor {
  std::FILE* file = nullptr;
  std::string path;
  int start = 0;  // which Start since loading began this track
};

std::atomic<int> g_creates{0};
std::mutex g_recordLock;  // over the records below
int g_starts = 0;
constexpr int kMaxRecordedPieces = 4096;
int g_pieceSizes[kMaxRecordedPieces];
int g_pieceCount = 0;
constexpr int kMaxRecordedStarts = 64;
int g_announcedSizes[kMaxRecordedStarts];

StoringCompressor* AsCompressor(APE_COMPRESS_HANDLE handle) { return static_cast<StoringCompressor*>(handle); }

}  // namespace

extern "C" APE_COMPRESS_EXPORT int FakeApePieceSizes(const int** sizes) {
  const std::lock_guard lock(g_recordLock);
  *sizes = g_pieceSizes;
  return g_pieceCount;
}

extern "C" APE_COMPRESS_EXPORT int FakeApeAnnouncedSizes(const int** sizes) {
  const std::lock_guard lock(g_recordLock);
  *sizes = g_announcedSizes;
  return g_starts < kMaxRecordedStarts ? g_starts : kMaxRecordedStarts;
}

int GetInterfaceCompatibility(int version, int, void*) {
#ifdef FAKE_INCOMPATIBLE
  (void)version;
  return APE_COMPRESS_ERROR_INCOMPATIBLE_VERSION;
#else
  return version == APE_INTERFACE_VERSION ? APE_COMPRESS_SUCCESS : APE_COMPRESS_ERROR_INCOMPATIBLE_VERSION;
#endif
}

APE_COMPRESS_HANDLE c_APECompress_Create(int* errorCode) {
  const bool fails = ++g_creates == FAKE_FAIL_CREATE_AT;
  if (errorCode != nullptr) *errorCode = fails ? APE_COMPRESS_ERROR_OUT_OF_MEMORY : APE_COMPRESS_SUCCESS;
  return fails ? nullptr : new StoringCompressor;
}

void c_APECompress_Destroy(APE_COMPRESS_HANDLE handle) {
  StoringCompressor* compressor = AsCompressor(handle);
  if (compressor != nullptr && compressor->file != nullptr) std::fclose(compressor->file);
  delete compressor;
}

int c_APECompress_Start(APE_COMPRESS_HANDLE handle, const char* outputFilename, const WaveFormatEx* format,
                        int maxAudioBytes, int compressionLevel, const void* headerData, int headerBytes) {
  int start = 0;
  {
    const std::lock_guard lock(g_recordLock);
    if (g_starts < kMaxRecordedStarts) g_announcedSizes[g_starts] = maxAudioBytes;
    start = ++g_starts;
  }
  if (start == FAKE_FAIL_START_AT) {
    errno = EACCES;
    return APE_COMPRESS_ERROR_CANNOT_CREATE_FILE;
  }
  if (start == FAKE_REFUSE_FORMAT_AT) return APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT;
  if (format == nullptr || format->wBitsPerSample != 16 || format->nChannels != 2) {
    return APE_COMPRESS_ERROR_UNSUPPORTED_FORMAT;
  }
  if (compressionLevel != APE_COMPRESSION_LEVEL_HIGH || headerData != nullptr ||
      headerBytes != APE_CREATE_WAV_HEADER_ON_DECOMPRESSION) {
    return APE_COMPRESS_ERROR_INVALID_ARGUMENT;
  }
  AsCompressor(handle)->start = start;
  AsCompressor(handle)->path = outputFilename;
  AsCompressor(handle)->file = std::fopen(outputFilename, "wb");
  return AsCompressor(handle)->file != nullptr ? APE_COMPRESS_SUCCESS : APE_COMPRESS_ERROR_CANNOT_CREATE_FILE;
}

int c_APECompress_AddData(APE_COMPRESS_HANDLE handle, unsigned char* data, int bytes) {
  {
    const std::lock_guard lock(g_recordLock);
    if (g_pieceCount < kMaxRecordedPieces) g_pieceSizes[g_pieceCount++] = bytes;
  }
  std::FILE* file = AsCompressor(handle)->file;
  if (file == nullptr) return APE_COMPRESS_ERROR_NOT_STARTED;
  if (AsCompressor(handle)->start == FAKE_FAIL_DATA_AT) {
    errno = ENOSPC;
    return APE_COMPRESS_ERROR_WRITE_FAILED;
  }
  const auto size = static_cast<std::size_t>(bytes);
  return std::fwrite(data, 1, size, file) == size ? APE_COMPRESS_SUCCESS : APE_COMPRESS_ERROR_WRITE_FAILED;
}

#ifndef FAKE_WITHOUT_FINISH
namespace {
std::atomic<int> g_finishes{0};
}  // namespace

int c_APECompress_Finish(APE_COMPRESS_HANDLE handle, unsigned char*, int, int) {
  const int finish = ++g_finishes;
  if (finish == FAKE_FAIL_FINISH_AT) {
    errno = EIO;
    return APE_COMPRESS_ERROR_WRITE_FAILED;
  }
  if (finish == FAKE_LOSE_FILE_AT) std::remove(AsCompressor(handle)->path.c_str());
  std::FILE* file = AsCompressor(handle)->file;
  return file != nullptr && std::fflush(file) == 0 ? APE_COMPRESS_SUCCESS : APE_COMPRESS_ERROR_WRITE_FAILED;
}
#endif
