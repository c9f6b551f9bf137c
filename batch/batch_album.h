#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/album_job.h"
#include "batch/album_layout.h"
#include "platform/disc_metadata.h"

// An album of the batch and where its files go.
struct BatchAlbum {
  AlbumJob job;
  AlbumPlace place;
  // The image's text as the user edited it before the run, in place of the
  // image's own; none: the image's.
  std::optional<DiscMetadata> editedText;
};

std::vector<BatchAlbum> PlaceAlbums(const std::vector<AlbumJob>& jobs, const std::string& savePath, AlbumLayout layout);

// Albums that would write one folder, each pair named by both sources;
// these refuse the batch before anything runs.
std::vector<std::string> FolderClashes(const std::vector<BatchAlbum>& albums);
