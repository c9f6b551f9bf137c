#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Makes a save folder that is not there yet, its missing parents too, as
// `mkdir -p` does. A run refused afterwards takes back the folders made, so
// that a refusal leaves nothing behind.
class SaveFolderMaker {
 public:
  // Empty when the folder is there now, else why it could not be made.
  std::string Make(const std::string& folder);
  // Removes the folders Make made that are still empty, deepest first.
  void TakeBack();

 private:
  std::vector<std::filesystem::path> m_made;  // deepest first
};
