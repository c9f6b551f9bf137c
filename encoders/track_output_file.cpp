#include "encoders/track_output_file.h"

#include <cerrno>

#include "core/start_conversion.h"

TrackFailure TrackOutputFile::Create(const CTrackJob& job, int track, const EncodingRun& run) {
  m_keepsExisting = run.TrackHasSilencedSectors(track);
  if (!m_keepsExisting) return Create(job.GetPath(track));
  // Whatever keeps the good name from being used keeps the damaged one too.
  if (job.GetPath(track).empty()) return TrackFailure::NameNotAllowed;
  const std::string damaged = DamagedCopyPath(job.GetPath(track));
  return damaged.empty() ? TrackFailure::NameTooLong : Create(damaged);
}

TrackFailure TrackOutputFile::Create(const std::string& finalPath) {
  if (finalPath.empty()) return TrackFailure::NameNotAllowed;
  m_file = PendingFile::Create(finalPath);
  return m_file.IsOpen() ? TrackFailure::None : OutputFailure(errno);
}

TrackFailure TrackOutputFile::Commit() {
  if (m_keepsExisting ? m_file.CommitWithoutReplacing() : m_file.Commit()) return TrackFailure::None;
  // The earlier damaged copy stays; the track fails for its sectors all the same.
  if (m_keepsExisting && errno == EEXIST) {
    m_file.Discard();
    return TrackFailure::None;
  }
  const TrackFailure failure = OutputFailure(errno);
  m_file.Discard();
  return failure;
}

TrackFailure OutputFailure(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT ? TrackFailure::DiskFull : TrackFailure::OutputFile;
}
