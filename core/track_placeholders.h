#pragma once

#include <string>

// The texts an untouched row of the track grid holds. A conversion takes
// them as the title and singer of every track nobody named, so the dialog
// and the command line give such a track the same file name and tag.
std::string PlaceholderTitle(int track);
std::string PlaceholderSinger();

// What a track nobody named is called. The dialog's grid shows its
// placeholders, which its user may keep on purpose; the command line names
// such a track as the grid's row ("曲目N") and leaves its singer empty, so
// that no prompt text ends up in a file name or tag.
enum class UnnamedTracks { GridPlaceholders, RowNames };

std::string UnnamedTitle(int track, UnnamedTracks naming);
std::string UnnamedSinger(UnnamedTracks naming);
