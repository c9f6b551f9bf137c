/*
 * Keeps three parallel text lists, one entry per track, found at track - 1.
 */
#include "core/track_job.h"

void CTrackJob::Allocate(int count) {
  m_nCount = count > 0 ? count : 0;
  const auto size = static_cast<std::size_t>(m_nCount);
  // Drops the texts of an earlier allocation too; the album tags stay.
  m_paths.assign(size, {});
  m_singers.assign(size, {});
  m_titles.assign(size, {});
}

void CTrackJob::SetTrack(int track, const std::string& path, const std::string& singer, const std::string& title) {
  // A track outside 1 to the count is ignored, so Allocate must come first.
  if (!Holds(track)) return;
  const auto index = static_cast<std::size_t>(track - 1);
  m_paths[index] = path;
  m_singers[index] = singer;
  m_titles[index] = title;
}

const std::string& CTrackJob::Entry(const std::vector<std::string>& texts, int track) const {
  // Static, because the getters return a reference that outlives this call.
  static const std::string none;
  return Holds(track) ? texts[static_cast<std::size_t>(track - 1)] : none;
}
