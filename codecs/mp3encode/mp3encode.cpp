/*
 * Exposes CLameCoder through C entry points. The handle functions refuse null and forward to the
 * coder behind the handle; the classic ones do the same work on one built-in coder, mostly by
 * calling the handle functions. Sequence checks and errors are left to CLameCoder.
 */
#include "codecs/mp3encode/mp3encode.h"

#include <new>

#include "codecs/mp3encode/lame_coder.h"

// What a handle points to.
struct MPGE_Coder {
  CLameCoder coder;
};

namespace {

// The coder of the classic entry points.
MPGE_HANDLE BuiltInCoder() {
  // Built on first use and kept until the process exits, when its destructor closes any track
  // still open.
  static MPGE_Coder builtIn;
  return &builtIn;
}

}  // namespace

// C linkage keeps the names unmangled and default visibility keeps them exported, so a loader can
// find them by name.
#define MPGE_EXPORT extern "C" __attribute__((visibility("default")))

MPGE_EXPORT MPGE_HANDLE MPGE_openCoder(void) {
  auto* coder = new (std::nothrow) MPGE_Coder;
  // Leaves the coder ready for settings, which is why the handle functions have no initialise
  // step.
  if (coder != nullptr) coder->coder.Initialize();
  return coder;
}

MPGE_EXPORT int MPGE_setConfigureHandle(MPGE_HANDLE coder, int code, int value, const void* pointer) {
  return coder != nullptr ? coder->coder.SetConfigure(code, value, pointer) : MPGE_ERR_BAD_VALUE;
}

MPGE_EXPORT int MPGE_detectConfigureHandle(MPGE_HANDLE coder) {
  return coder != nullptr ? coder->coder.Detect() : MPGE_ERR_BAD_VALUE;
}

MPGE_EXPORT int MPGE_getConfigureHandle(MPGE_HANDLE coder, int code, uint32_t* result) {
  return coder != nullptr ? coder->coder.GetConfigure(code, result) : MPGE_ERR_BAD_VALUE;
}

MPGE_EXPORT int MPGE_processFrameHandle(MPGE_HANDLE coder) {
  return coder != nullptr ? coder->coder.ProcessFrame() : MPGE_ERR_BAD_VALUE;
}

MPGE_EXPORT int MPGE_closeCoderHandle(MPGE_HANDLE coder) {
  return coder != nullptr ? coder->coder.Close() : MPGE_ERR_BAD_VALUE;
}

MPGE_EXPORT int MPGE_getUnitStatesHandle(MPGE_HANDLE coder) {
  // Null gives a state here, since the result is not an error code.
  return coder != nullptr ? coder->coder.State() : MPGE_STATE_IDLE;
}

// The coder's destructor closes and ends it.
MPGE_EXPORT void MPGE_releaseCoder(MPGE_HANDLE coder) { delete coder; }

MPGE_EXPORT int MPGE_initializeWork(void) { return BuiltInCoder()->coder.Initialize(); }

MPGE_EXPORT int MPGE_setConfigure(int code, int value, const void* pointer) {
  return MPGE_setConfigureHandle(BuiltInCoder(), code, value, pointer);
}

MPGE_EXPORT int MPGE_detectConfigure(void) { return MPGE_detectConfigureHandle(BuiltInCoder()); }

MPGE_EXPORT int MPGE_getConfigure(int code, uint32_t* result) {
  return MPGE_getConfigureHandle(BuiltInCoder(), code, result);
}

MPGE_EXPORT int MPGE_processFrame(void) { return MPGE_processFrameHandle(BuiltInCoder()); }

MPGE_EXPORT int MPGE_closeCoder(void) { return MPGE_closeCoderHandle(BuiltInCoder()); }

// Frees the LAME coder but not the object; settings are refused until MPGE_initializeWork runs
// again.
MPGE_EXPORT int MPGE_endCoder(void) { return BuiltInCoder()->coder.End(); }

MPGE_EXPORT int MPGE_getUnitStates(void) { return MPGE_getUnitStatesHandle(BuiltInCoder()); }
