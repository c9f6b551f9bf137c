/*
 * Gives each job its place, in the same order, and finds places that coincide by comparing their
 * paths as text.
 */
#include "batch/batch_album.h"

#include <map>

#include "language/translated.h"

std::vector<BatchAlbum> PlaceAlbums(const std::vector<AlbumJob>& jobs, const std::string& savePath, AlbumLayout layout) {
  std::vector<BatchAlbum> albums;
  for (const AlbumJob& job : jobs) albums.push_back({job, PlaceOf(job, savePath, layout), std::nullopt});
  return albums;
}

std::vector<std::string> FolderClashes(const std::vector<BatchAlbum>& albums) {
  std::vector<std::string> clashes;
  std::map<std::string, std::size_t> firstOf;
  for (std::size_t i = 0; i < albums.size(); ++i) {
    // A job with an unusable name is never converted, so it cannot clash.
    if (!albums[i].place.error.empty()) continue;
    // The map keeps the first album of a path: with three on one folder, the second and third are
    // each paired with the first.
    const auto [first, added] = firstOf.emplace(albums[i].place.Path(), i);
    if (added) continue;
    clashes.push_back(Substituted(Translated("BatchLibrary", "%1 与 %2 都会写入 %3"), {albums[first->second].job.image.string(), albums[i].job.image.string(),
                                   albums[i].place.Path()}));
  }
  return clashes;
}
