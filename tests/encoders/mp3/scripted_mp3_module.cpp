// A stand-in for the MP3 encoder module whose every answer a test scripts.
// Built twice: complete, and once without MPGE_processFrameHandle. It has
// only the handle entry points, which are all the adapter uses.
#include "tests/encoders/mp3/scripted_mp3_module.h"

#include "codecs/mp3encode/mp3encode.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

Mp3ModuleScript g_script;

void Record(char call) {
  const std::size_t used = std::strlen(g_script.calls);
  if (used + 1 < sizeof g_script.calls) g_script.calls[used] = call;
}

void Copy(char (&into)[512], const void* text) {
  std::snprintf(into, sizeof into, "%s", text != nullptr ? static_cast<const char*>(text) : "");
}

// Stands for the encoded audio, long enough to take a tag.
void WriteOutput() {
  std::FILE* file = std::fopen(g_script.output, "wb");
  if (file == nullptr) return;
  static const char kAudio[1000] = {};
  std::fwrite(kAudio, 1, sizeof kAudio, file);
  std::fclose(file);
}

// A failure answer leaves the error number a failed write would.
int Answer(int result) {
  if (result < 0) errno = EIO;
  return result;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT Mp3ModuleScript* ScriptedMp3Module() { return &g_script; }

// Every coder is the one script.
EXPORT MPGE_HANDLE MPGE_openCoder() {
  Record('I');
  g_script.framesDone = 0;
  return reinterpret_cast<MPGE_HANDLE>(&g_script);
}

EXPORT int MPGE_setConfigureHandle(MPGE_HANDLE, int code, int value, const void* pointer) {
  Record('S');
  if (code == 1) Copy(g_script.input, pointer);
  if (code == 1) g_script.inputExisted = ::access(g_script.input, R_OK) == 0;
  if (code == 2) Copy(g_script.output, pointer);
  if (code == 4) g_script.bitrate = value;
  return code >= 0 && code < 5 ? g_script.setResults[code] : -1;
}

EXPORT int MPGE_detectConfigureHandle(MPGE_HANDLE) {
  Record('D');
  if (g_script.detectResult == 0) WriteOutput();
  return Answer(g_script.detectResult);
}

EXPORT int MPGE_getConfigureHandle(MPGE_HANDLE, int code, std::uint32_t* result) {
  Record('G');
  if (code == 6) *result = g_script.outFrequency;
  if (code == 16) *result = g_script.frameSamples;
  if (code == 19) *result = static_cast<std::uint32_t>(g_script.framesDone);
  if (code == 20) *result = static_cast<std::uint32_t>(g_script.frames);
  return 0;
}

#ifndef LACK_PROCESS_FRAME
EXPORT int MPGE_processFrameHandle(MPGE_HANDLE) {
  Record('F');
  if (g_script.framesDone == g_script.frames) return Answer(g_script.lastResult);
  ++g_script.framesDone;
  return 0;
}
#endif

EXPORT int MPGE_closeCoderHandle(MPGE_HANDLE) {
  Record('C');
  return Answer(g_script.closeResult);
}

EXPORT int MPGE_getUnitStatesHandle(MPGE_HANDLE) { return 0; }

EXPORT void MPGE_releaseCoder(MPGE_HANDLE) { Record('E'); }
