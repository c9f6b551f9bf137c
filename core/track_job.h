#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/album_tags.h"

// One output format's job list: per track an output path, a singer and a
// title, UTF-8 as the dialog gives them, and what the tags say of the album.
// Tracks count from 1. An empty path means the track has no usable output
// file (its encoder reports it failed).
class CTrackJob {
 public:
  void Allocate(int count);
  void SetTrack(int track, const std::string& path, const std::string& singer, const std::string& title);

  void SetAlbumTags(AlbumTags tags) { m_albumTags = std::move(tags); }

  int GetCount() const { return m_nCount; }
  const AlbumTags& GetAlbumTags() const { return m_albumTags; }
  // An unknown track gives an empty text.
  const std::string& GetPath(int track) const { return Entry(m_paths, track); }
  const std::string& GetSinger(int track) const { return Entry(m_singers, track); }
  const std::string& GetTitle(int track) const { return Entry(m_titles, track); }

 private:
  bool Holds(int track) const { return track >= 1 && track <= m_nCount; }
  const std::string& Entry(const std::vector<std::string>& texts, int track) const;

  int m_nCount = 0;
  std::vector<std::string> m_paths;
  std::vector<std::string> m_singers;
  std::vector<std::string> m_titles;
  AlbumTags m_albumTags;
};
