#pragma once

#include <string>

#include "core/track_job.h"

// Ends the file at path with the ID3v1 tag of a track of the job: its title
// and singer in the tag code page. The MP3 and FLAC adapters tag this way;
// false when the tag could not be written whole.
bool WriteTrackId3v1(const std::string& path, const CTrackJob& job, int track);
