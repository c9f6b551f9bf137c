#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

std::string ExecutableFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

LoadableModule::LoadableModule(const std::string& fileName)
    : m_path(fileName.find('/') == std::string::npos ? ExecutableFolder() + "/" + fileName : fileName),
      m_handle(dlopen(m_path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadableModule::~LoadableModule() {
  if (m_handle != nullptr) dlclose(m_handle);
}

void* LoadableModule::Symbol(const char* name) const {
  return m_handle == nullptr ? nullptr : dlsym(m_handle, name);
}
