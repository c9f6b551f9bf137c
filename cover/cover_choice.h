#pragma once

#include <string>

#include "cover/cover_image_loader.h"

// The cover of a conversion: the file the user chose, else the one found
// beside the album image or disc image being ripped (a drive has none).
// Neither image nor error when there is nothing to use.
LoadedCoverImage ChooseCoverImage(const std::string& chosenFile, const std::string& device);
