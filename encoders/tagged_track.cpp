#include "encoders/tagged_track.h"

#include "encoders/modern_track_tag.h"
#include "encoders/track_output_file.h"
#include "platform/code_page.h"
#include "tags/id3v1_tag.h"

namespace {

bool WriteId3v1(const std::string& path, const CTrackJob& job, int track) {
  CId3v1Tag tag;
  if (tag.OpenTag(path) != 0) return false;
  // Both fields are written even when the first fails, so the tag holds what it can.
  const bool titleWritten = tag.SetTitle(Utf8ToTagCodePage(job.GetTitle(track))) == 0;
  const bool artistWritten = tag.SetArtist(Utf8ToTagCodePage(job.GetSinger(track))) == 0;
  return titleWritten && artistWritten;
}

}  // namespace

TrackFailure WriteTaggedTrack(const CTrackJob& job, int track, const EncodingRun& run, const WavEncoder& encode) {
  TrackOutputFile output;
  TrackFailure failure = output.Create(job, track, run);
  if (failure == TrackFailure::None) failure = encode(run.TempWavPath(track), output.Path());
  // TagLib works on the file before the ID3v1 block is there to be rewritten.
  if (failure == TrackFailure::None) failure = WriteTrackModernTag(job, track, output.Path());
  if (failure == TrackFailure::None && TrackEndsWithId3v1(job, track) && !WriteId3v1(output.Path(), job, track)) {
    failure = TrackFailure::TagNotWritten;
  }
  return failure == TrackFailure::None ? output.Commit() : failure;
}
