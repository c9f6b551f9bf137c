#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/track_failure.h"
#include "platform/pending_file.h"

// The image's audio gathered as one WAV file, beside the image's final name
// (a pending file of it, so that the album folder's disk holds it and a cut
// short run leaves nothing a cleaner does not know), while the tracks are
// read. Its length is known at the start, so each track goes to its own
// place whatever order the encoders finish in. Calls that place audio may
// run at once for different places. Its header is the canonical one, so
// that a WAV image is this file, put in place as it is.
class ImageAssembly {
 public:
  // A WAV file of this many sectors of silence, for the image at finalPath.
  TrackFailure Create(const std::string& finalPath, int sectors);
  // The audio of a temporary WAV file the rip wrote (its header, then
  // `sectors` sectors) at this sector of the image.
  TrackFailure PlaceWavFile(const std::string& wavPath, int imageSector, int sectors) const;
  // Audio of whole sectors at this sector of the image.
  TrackFailure PlaceAudio(const std::uint8_t* data, std::size_t size, int imageSector) const;

  const std::string& Path() const { return m_file.Path(); }
  // Renames the file over the image's final name.
  TrackFailure Commit();
  // Removes the file now.
  void Discard() { m_file.Discard(); }

 private:
  PendingFile m_file;
};
