#pragma once

#include <string>

#include "core/encoding_run.h"
#include "core/track_failure.h"
#include "core/track_job.h"
#include "platform/pending_file.h"

// The output file of one track, as every adapter writes it: an encoder fills
// a new file beside the final name, the tag goes on it, and only then does
// it take the final name; on any failure it is removed. So no reader ever
// finds part of a track under a final name, a re-run replaces a track with a
// complete new copy, and a link planted at the final name is replaced, never
// followed. A track read with silenced sectors goes to its damaged-copy name
// instead, and never replaces a file there: a failed track never takes the
// place of an earlier copy. Each step gives the reason it failed, or
// TrackFailure::None.
class TrackOutputFile {
 public:
  // The file of the job's track in the run.
  TrackFailure Create(const CTrackJob& job, int track, const EncodingRun& run);
  // Where the encoder and the tag writer work until Commit.
  const std::string& Path() const { return m_file.Path(); }
  TrackFailure Commit();
  void Discard() { m_file.Discard(); }

 private:
  // An empty final path is a title that cannot name a file.
  TrackFailure Create(const std::string& finalPath);

  PendingFile m_file;
  bool m_keepsExisting = false;
};

// The reason a write or create failed with this error number: a full disk
// (or a file grown past what the system allows) or another output failure.
TrackFailure OutputFailure(int error);
