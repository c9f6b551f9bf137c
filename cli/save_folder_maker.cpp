/*
 * Creates a folder path level by level and remembers in m_made which levels it really created.
 * Make climbs from the target to the nearest existing ancestor, then creates downwards; on failure
 * it calls TakeBack, which also undoes folders from earlier Make calls.
 */
#include "cli/save_folder_maker.h"

#include "language/translated.h"

namespace {

// "a/b/" names the folder "a/b".
std::filesystem::path FolderPath(const std::string& folder) {
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  return path.has_filename() ? path : path.parent_path();
}

}  // namespace

std::string SaveFolderMaker::Make(const std::string& folder) {
  std::vector<std::filesystem::path> missing;  // deepest first
  std::error_code error;
  for (std::filesystem::path path = FolderPath(folder); !path.empty() && !std::filesystem::exists(path, error);
       path = path.parent_path()) {
    missing.push_back(path);
    // A root is its own parent, so the climb would not end without this.
    if (path == path.parent_path()) break;
  }
  for (auto path = missing.rbegin(); path != missing.rend(); ++path) {
    // False without an error: made meanwhile by someone else, and not ours to take back.
    if (std::filesystem::create_directory(*path, error)) m_made.insert(m_made.begin(), *path);
    if (error) {
      TakeBack();
      return Substituted(Translated("SaveFolderMaker", "cannot make the save folder '%1': %2"), {folder, error.message()});
    }
  }
  return {};
}

void SaveFolderMaker::TakeBack() {
  std::error_code notEmpty;
  // Removing a folder that has gained content fails; the error code keeps that from throwing.
  for (const std::filesystem::path& path : m_made) std::filesystem::remove(path, notEmpty);
  m_made.clear();
}
