#pragma once

#include <optional>
#include <string>
#include <string_view>

// The services' answers kept by disc id, so that a second rip of the same
// disc asks no one: one file per answer in a folder of the user's cache.
class LookupCache {
 public:
  // An empty folder keeps nothing.
  explicit LookupCache(std::string folder) : m_folder(std::move(folder)) {}

  // Keys are names made by this program from disc ids ("musicbrainz-<id>");
  // one that is not a plain file name is never read or written.
  std::optional<std::string> Read(std::string_view key) const;
  // Put in place whole or not at all; false when it could not be.
  bool Write(std::string_view key, std::string_view bytes) const;

 private:
  std::optional<std::string> PathOf(std::string_view key) const;

  std::string m_folder;
};

// $VELBRIN_CACHE_DIR when set, else $XDG_CACHE_HOME/velbrin, else
// ~/.cache/velbrin; empty when none can be named.
std::string ConfiguredCacheFolder();
