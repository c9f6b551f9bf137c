#include "encoders/track_tag.h"

#include "platform/code_page.h"
#include "tags/id3v1_tag.h"

bool WriteTrackId3v1(const std::string& path, const CTrackJob& job, int track) {
  CId3v1Tag tag;
  if (tag.OpenTag(path) != 0) return false;
  // Both fields are written even when the first fails, so the tag holds what it can.
  const bool titleWritten = tag.SetTitle(Utf8ToTagCodePage(job.GetTitle(track))) == 0;
  const bool artistWritten = tag.SetArtist(Utf8ToTagCodePage(job.GetSinger(track))) == 0;
  return titleWritten && artistWritten;
}
