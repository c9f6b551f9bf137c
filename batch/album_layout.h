#pragma once

#include <optional>
#include <string>

#include "batch/album_job.h"

enum class AlbumLayout {
  ArtistAlbum,  // <save>/<album artist> - <album>/, a disc of a set in CD<n>/ below
  Mirror,       // <save>/<the image's folder from its root's name down>/, likewise
};

std::optional<AlbumLayout> AlbumLayoutNamed(const std::string& name);

// Where a job's files go: the folder the conversion makes its album folder
// in, below the save folder, and that album folder's name.
struct AlbumPlace {
  std::string parent;
  std::string folder;
  std::string error;  // a name no file can have: the job fails alone

  std::string Path() const { return parent + "/" + folder; }
};

AlbumPlace PlaceOf(const AlbumJob& job, const std::string& savePath, AlbumLayout layout);
