/*
 * Writes and reads the tab-separated record that lets a batch skip an album. SourceOf describes
 * the input files and RecordFile the output files; ManifestText lays them out under a fixed first
 * line, and ReadAlbumManifest takes the same layout apart. Reading is strict: one line it does not
 * understand discards the whole manifest, and the album then counts as not done. Source and
 * settings lines are compared as plain text, so a change in how they are built makes existing
 * albums convert again.
 */
#include "batch/album_manifest.h"

#include <zlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "images/image_opening.h"
#include "verify/rip_log.h"

namespace fs = std::filesystem;

const char* const kAlbumManifestName = "velbrin-album.manifest";

namespace {

// Compared as a whole line when reading, so changing it makes manifests written before it
// unreadable.
const char* const kFirstLine = "velbrin album manifest 1";

std::uint32_t Crc32(std::istream& in) {
  std::vector<char> buffer(1 << 20);
  uLong crc = crc32(0, Z_NULL, 0);
  // The last read usually falls short and sets the fail state, yet its bytes count, hence the
  // gcount test. With 1.5 MiB, the second read fails but still adds 512 KiB, and the third gets 0
  // and ends the loop.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
  }
  return static_cast<std::uint32_t>(crc);
}

std::string Hex(std::uint32_t value) {
  // Eight digits and the ending null; 0x1f becomes "0000001f".
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// "path<TAB>size<TAB>mtime in ns<TAB>crc of the bytes, for a sheet"
std::string SourceLine(const fs::path& path, bool hashed) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  const auto time = fs::last_write_time(path, error).time_since_epoch().count();
  std::string line = path.string() + "\t" + std::to_string(error ? 0 : size) + "\t" + std::to_string(time);
  if (!hashed) return line;
  std::ifstream in(path, std::ios::binary);
  return line + "\t" + Hex(Crc32(in));
}

std::string ManifestText(const AlbumManifest& manifest) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const std::string& source : manifest.source) text += "source\t" + source + "\n";
  text += "settings\t" + manifest.settings + "\n";
  for (const AlbumManifest::File& file : manifest.files) {
    text += "file\t" + Hex(file.crc) + "\t" + std::to_string(file.size) + "\t" + file.name + "\n";
  }
  return text;
}

// Takes "0000001f<TAB>1200<TAB>01 Song.flac" apart. The name is the rest of the line, so it may
// hold spaces. The checksum must be hexadecimal to its last character and fit 32 bits, or the line
// is refused.
bool ReadFileLine(const std::string& rest, AlbumManifest::File& file) {
  std::istringstream fields(rest);
  std::string crc;
  if (!(fields >> crc >> file.size) || fields.get() != '\t' || !std::getline(fields, file.name)) return false;
  const auto [end, error] = std::from_chars(crc.data(), crc.data() + crc.size(), file.crc, 16);
  return error == std::errc() && end == crc.data() + crc.size() && !file.name.empty();
}

}  // namespace

std::vector<std::string> SourceOf(const AlbumJob& job) {
  // Only a sheet is hashed: an audio file's size and time say enough, and
  // reading a whole image on every batch would cost as much as a skip saves.
  std::vector<std::string> lines{SourceLine(job.image, IsCueSheetName(job.image))};
  for (const fs::path& audio : job.audio) {
    // An image that carries its own sheet is in the audio list as well and must not be recorded
    // twice.
    if (audio != job.image) lines.push_back(SourceLine(audio, false));
  }
  return lines;
}

std::string TextChecksum(const std::string& text) {
  std::istringstream in(text);
  return Hex(Crc32(in));
}

std::optional<AlbumManifest::File> RecordFile(const std::string& folder, const std::string& name) {
  std::ifstream in(fs::path(folder) / name, std::ios::binary);
  if (!in) return std::nullopt;
  AlbumManifest::File file{name, 0, Crc32(in)};
  std::error_code error;
  file.size = fs::file_size(fs::path(folder) / name, error);
  // A file that can be read but not measured gives no record either, so a record has both values.
  if (error) return std::nullopt;
  return file;
}

std::optional<AlbumManifest> ReadAlbumManifest(const std::string& folder) {
  std::ifstream in(fs::path(folder) / kAlbumManifestName, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  AlbumManifest manifest;
  while (std::getline(in, line)) {
    // Split at the first tab only, because the rest of a source or file line has tabs of its own.
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return std::nullopt;
    const std::string key = line.substr(0, tab);
    const std::string rest = line.substr(tab + 1);
    if (key == "source") {
      manifest.source.push_back(rest);
    } else if (key == "settings") {
      manifest.settings = rest;
    } else if (AlbumManifest::File file; key == "file" && ReadFileLine(rest, file)) {
      manifest.files.push_back(std::move(file));
    } else {
      return std::nullopt;
    }
  }
  return manifest;
}

std::string WriteAlbumManifest(const std::string& folder, const AlbumManifest& manifest) {
  // The log's writer puts any text in place the same way.
  return WriteRipLog((fs::path(folder) / kAlbumManifestName).string(), ManifestText(manifest));
}

// Compares sizes only and does not compute the checksums again, so a file changed at the same size
// still passes. A manifest that lists no files passes too.
bool FilesStillThere(const std::string& folder, const AlbumManifest& manifest) {
  for (const AlbumManifest::File& file : manifest.files) {
    std::error_code error;
    if (fs::file_size(fs::path(folder) / file.name, error) != file.size || error) return false;
  }
  return true;
}
