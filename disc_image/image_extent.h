#pragma once

#include <string>

class CCdDrive;

// The sectors of the open disc that its image holds, one after another: its
// audio tracks as a rip reads them (each pregap with the track before it)
// and, where track 1 starts after the disc's first sector, that stretch
// before it (hidden audio, or silence), so that the image keeps every
// track's place on the disc.
struct ImageExtent {
  int firstSector = 0;
  int endSector = 0;

  int Sectors() const { return endSector - firstSector; }
  // The audio before track 1, which the rip of the tracks does not read.
  int HiddenSectors(const CCdDrive& drive) const;
};

ImageExtent DiscImageExtent(const CCdDrive& drive);

// Why the disc cannot be written as one image, for a message box; empty
// when it can. Its audio must be one run: a data track may come before it
// or after it, not between its tracks.
std::string DiscImageRefusal(const CCdDrive& drive);
