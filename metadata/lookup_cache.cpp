/*
 * Stores each answer as one file named by its key and reads it back whole. Both directions go
 * through PathOf, which turns away an empty folder or an unfit key before the disk is touched. A
 * write fills a pending file first and commits it only once WriteFile has succeeded, so an earlier
 * failure returns false without reaching Commit.
 */
#include "metadata/lookup_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pending_file.h"
#include "platform/write_all.h"

namespace {

bool IsPlainName(std::string_view key) {
  const auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  };
  // With "/" not allowed and a leading "." refused, a key such as "../x" cannot name anything
  // outside the folder.
  return !key.empty() && key.front() != '.' && std::ranges::all_of(key, allowed);
}

bool WriteFile(const std::string& path, std::string_view bytes) {
  // No O_CREAT: the file must exist already, which is why Write calls PendingFile::Create first.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes.data(), bytes.size());
  // close comes first so that it runs even after a failed write; its own error counts as a failure
  // too.
  return ::close(fd) == 0 && written;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<std::string> LookupCache::PathOf(std::string_view key) const {
  if (m_folder.empty() || !IsPlainName(key)) return std::nullopt;
  return m_folder + "/" + std::string(key);
}

std::optional<std::string> LookupCache::Read(std::string_view key) const {
  const std::optional<std::string> path = PathOf(key);
  if (!path) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return std::nullopt;
  return bytes;
}

bool LookupCache::Write(std::string_view key, std::string_view bytes) const {
  const std::optional<std::string> path = PathOf(key);
  if (!path) return false;
  std::error_code error;
  std::filesystem::create_directories(m_folder, error);
  if (error) return false;
  PendingFile file = PendingFile::Create(*path);
  return file.IsOpen() && WriteFile(file.Path(), bytes) && file.Commit();
}

std::string ConfiguredCacheFolder() {
  if (std::string folder = Environment("VELBRIN_CACHE_DIR"); !folder.empty()) return folder;
  if (const std::string cache = Environment("XDG_CACHE_HOME"); !cache.empty()) return cache + "/velbrin";
  if (const std::string home = Environment("HOME"); !home.empty()) return home + "/.cache/velbrin";
  return {};
}
