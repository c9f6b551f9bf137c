#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/album_job.h"

// What a finished album folder records of how it was made, so that a later
// batch can tell it is done: the source image as it was (each file's path,
// size and modification time, and a hash of the sheet), the settings that
// shaped the files, and each file written with its size and checksum.
struct AlbumManifest {
  struct File {
    std::string name;  // in the album folder
    std::uintmax_t size = 0;
    std::uint32_t crc = 0;
  };

  std::vector<std::string> source;  // one line per source file, see SourceOf
  std::string settings;
  std::vector<File> files;
};

// The manifest's name in an album folder.
extern const char* const kAlbumManifestName;

// The job's source files as the manifest records them: each one's path,
// size and modification time, and for a cue sheet a CRC-32 of its bytes.
std::vector<std::string> SourceOf(const AlbumJob& job);

// A CRC-32 of a text, in the manifest's hexadecimal.
std::string TextChecksum(const std::string& text);

// A file of the album folder with its size and checksum; none when it cannot be read.
std::optional<AlbumManifest::File> RecordFile(const std::string& folder, const std::string& name);

// The folder's manifest; none when there is none or it cannot be read.
std::optional<AlbumManifest> ReadAlbumManifest(const std::string& folder);

// Written last, beside its name and renamed into place, so a manifest is
// whole or absent. Empty, or why it was not written.
std::string WriteAlbumManifest(const std::string& folder, const AlbumManifest& manifest);

// Whether every file the manifest lists is still there at its size.
bool FilesStillThere(const std::string& folder, const AlbumManifest& manifest);
