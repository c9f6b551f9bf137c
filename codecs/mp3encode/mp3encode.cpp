#include "codecs/mp3encode/mp3encode.h"

#include "codecs/mp3encode/lame_coder.h"

namespace {

CLameCoder& Coder() {
  static CLameCoder coder;
  return coder;
}

}  // namespace

#define MPGE_EXPORT extern "C" __attribute__((visibility("default")))

MPGE_EXPORT int MPGE_initializeWork(void) { return Coder().Initialize(); }

MPGE_EXPORT int MPGE_setConfigure(int code, int value, const void* pointer) {
  return Coder().SetConfigure(code, value, pointer);
}

MPGE_EXPORT int MPGE_detectConfigure(void) { return Coder().Detect(); }

MPGE_EXPORT int MPGE_getConfigure(int code, uint32_t* result) { return Coder().GetConfigure(code, result); }

MPGE_EXPORT int MPGE_processFrame(void) { return Coder().ProcessFrame(); }

MPGE_EXPORT int MPGE_closeCoder(void) { return Coder().Close(); }

MPGE_EXPORT int MPGE_endCoder(void) { return Coder().End(); }

MPGE_EXPORT int MPGE_getUnitStates(void) { return Coder().State(); }
