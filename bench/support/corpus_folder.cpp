/*
 * Tries the folders in order and returns the first that contains SHA256SUMS, without reading what
 * that file says.
 */
#include "bench/support/corpus_folder.h"

#include <sstream>
#include <string>

std::filesystem::path CorpusFolder(const char* folders) {
  std::stringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    if (std::filesystem::exists(std::filesystem::path(folder) / "SHA256SUMS")) return folder;
  }
  return {};
}
