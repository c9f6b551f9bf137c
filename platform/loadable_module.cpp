#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

std::string ExecutableFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

// Beside the program first (the build tree), then the folder the install
// puts the modules in. A module that is there but broken is reported, not
// passed over for another copy.
std::string ModulePath(const std::string& fileName) {
  if (fileName.find('/') != std::string::npos) return fileName;
  const std::string beside = ExecutableFolder() + "/" + fileName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  return std::string(VELBRIN_MODULE_DIR) + "/" + fileName;
}

}  // namespace

LoadableModule::LoadableModule(const std::string& fileName)
    : m_path(ModulePath(fileName)), m_handle(dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadableModule::~LoadableModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

void* LoadableModule::Symbol(const char* name) const {
  return m_handle == nullptr ? nullptr : dlsym(m_handle, name);
}
