#pragma once

#include <string>

// A shared module of this program, loaded by file name from the folder of the
// running executable (where the build puts the modules), else from the
// installed module folder fixed at configure time.
class LoadableModule {
 public:
  explicit LoadableModule(const std::string& fileName);
  ~LoadableModule();
  LoadableModule(const LoadableModule&) = delete;
  LoadableModule& operator=(const LoadableModule&) = delete;

  bool IsLoaded() const { return m_handle != nullptr; }
  // The full path that was tried last, for messages.
  const std::string& Path() const { return m_path; }
  // Null when the module is not loaded or lacks the name.
  void* Symbol(const char* name) const;

 private:
  std::string m_path;
  void* m_handle = nullptr;
};
