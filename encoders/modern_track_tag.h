#pragma once

#include <string>

#include "core/track_failure.h"
#include "core/track_job.h"
#include "tags/modern_tag_fields.h"

// What a track's modern tag says from the start: its title and singer, the
// album, the disc's performer as album artist where the singer is another,
// date, genre, the track's number of the job's count, the cover, and a
// looked-up release's codes, disc of the set and MusicBrainz ids.
ModernTagFields TrackTagFields(const CTrackJob& job, int track);

// Writes the track's fields into the modern tag of its new file, in the
// format its output path names, before the ID3v1 block goes on. Nothing is
// written when the job asks for ID3v1 tags only. TrackFailure::TagNotWritten,
// TagLib's reason on standard error, when it could not be written.
TrackFailure WriteTrackModernTag(const CTrackJob& job, int track, const std::string& newFilePath);

// Whether the track's file ends with the GBK ID3v1 block. A FLAC file with
// modern tags does not: the block after its last frame breaks the stream for
// the reference decoder, and its Vorbis comments hold the whole title.
bool TrackEndsWithId3v1(const CTrackJob& job, int track);
