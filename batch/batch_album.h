#pragma once

#include <string>
#include <vector>

#include "batch/album_job.h"
#include "batch/album_layout.h"

// An album of the batch and where its files go.
struct BatchAlbum {
  AlbumJob job;
  AlbumPlace place;
};

std::vector<BatchAlbum> PlaceAlbums(const std::vector<AlbumJob>& jobs, const std::string& savePath, AlbumLayout layout);

// Albums that would write one folder, each pair named by both sources;
// these refuse the batch before anything runs.
std::vector<std::string> FolderClashes(const std::vector<BatchAlbum>& albums);
