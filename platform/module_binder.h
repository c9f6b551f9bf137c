#pragma once

#include <initializer_list>
#include <string>

#include "platform/loadable_module.h"

// One entry point of a loadable module: its exported name and the function
// pointer that receives its address.
struct ModuleEntryPoint {
  template <typename Function>
  ModuleEntryPoint(const char* entryName, Function*& entrySlot)
      : name(entryName), slot(&entrySlot), assign([](void* target, void* symbol) {
          // dlsym hands every symbol out as a data pointer; POSIX guarantees
          // that a function's address survives the round trip.
          *static_cast<Function**>(target) = reinterpret_cast<Function*>(symbol);
        }) {}

  const char* name;
  void* slot;
  void (*assign)(void* slot, void* symbol);
};

// Fills every slot from the module (null where the name is missing) and
// returns the first name it lacks, or null when every one was found. A module
// that is not loaded lacks them all.
const char* BindEntryPoints(const LoadableModule& module, std::initializer_list<ModuleEntryPoint> entryPoints);

// What a message names when a module cannot serve: its path, followed by the
// entry point when one is given and the module did load.
std::string NameModulePiece(const LoadableModule& module, const char* entryPoint = nullptr);
