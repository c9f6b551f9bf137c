#pragma once

#include <string>

#include "tags/modern_tag_fields.h"

// The file name a picture is saved under in the album folder: cover.jpg or
// cover.png by its type.
std::string CoverFileName(const CoverImage& image);

// Saves the picture in the album folder under CoverFileName, replacing a
// file or link there (a link's target is left alone) only once it is
// complete. Empty on success, else why not, naming the file.
std::string SaveCoverImage(const CoverImage& image, const std::string& albumFolder);
