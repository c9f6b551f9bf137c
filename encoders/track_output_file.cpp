#include "encoders/track_output_file.h"

#include <cerrno>

TrackFailure TrackOutputFile::Create(const std::string& finalPath) {
  if (finalPath.empty()) return TrackFailure::NameNotAllowed;
  m_file = PendingFile::Create(finalPath);
  return m_file.IsOpen() ? TrackFailure::None : OutputFailure(errno);
}

TrackFailure TrackOutputFile::Commit() {
  if (m_file.Commit()) return TrackFailure::None;
  const TrackFailure failure = OutputFailure(errno);
  m_file.Discard();
  return failure;
}

TrackFailure OutputFailure(int error) {
  return error == ENOSPC || error == EFBIG || error == EDQUOT ? TrackFailure::DiskFull : TrackFailure::OutputFile;
}
