#pragma once

#include <string>

#include "conversion/conversion_queue.h"

// An album image opened as a drive of its own, as a batch converts it and
// its editor reads its text; null with why when it cannot be opened.
ConversionQueue::OpenedDrive OpenAlbumImageDrive(const std::string& path);
