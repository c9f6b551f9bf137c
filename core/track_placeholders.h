#pragma once

#include <string>

// The texts an untouched row of the track grid holds. A conversion takes
// them as the title and singer of every track nobody named, so the dialog
// and the command line give such a track the same file name and tag.
std::string PlaceholderTitle(int track);
std::string PlaceholderSinger();
