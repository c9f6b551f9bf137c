/*
 * Looks up each entry point and stores the result through its type-erased slot. The loop goes on
 * after a missing name, so no slot is left holding an earlier pointer.
 */
#include "platform/module_binder.h"

const char* BindEntryPoints(const LoadableModule& module, std::initializer_list<ModuleEntryPoint> entryPoints) {
  const char* missing = nullptr;
  for (const ModuleEntryPoint& entryPoint : entryPoints) {
    void* symbol = module.Symbol(entryPoint.name);
    entryPoint.assign(entryPoint.slot, symbol);
    if (symbol == nullptr && missing == nullptr) missing = entryPoint.name;
  }
  return missing;
}

std::string NameModulePiece(const LoadableModule& module, const char* entryPoint) {
  return entryPoint == nullptr || !module.IsLoaded() ? module.Path() : module.Path() + ": " + entryPoint;
}
