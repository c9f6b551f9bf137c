/*
 * Works out the folder for one album as text only, without touching the disk. PlaceOf trims the
 * save path and picks the helper for the layout, and both helpers pass the names they build
 * through Checked. A name that cannot be a folder comes back in the place's error, next to the
 * parent and folder, so callers must look at error before using Path.
 */
#include "batch/album_layout.h"

#include <algorithm>
#include <filesystem>

#include "core/disc_text_prefill.h"
#include "core/path_limits.h"
#include "language/translated.h"

namespace fs = std::filesystem;

namespace {

const char* const kUnknownArtist = "未知艺术家";

// The limit counts UTF-8 bytes, not characters, so a Chinese title reaches it with fewer
// characters than an English one. "." and ".." are refused because they would lead to another
// folder.
bool NamesFolder(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= kMaxNameBytes &&
         std::none_of(name.begin(), name.end(), [](char c) {
           return c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
         });
}

// The sheet's album, else the image's own name: a set's discs share it.
std::string AlbumTitleOf(const AlbumJob& job) {
  return job.album.empty() ? job.image.stem().string() : FileNameSafeText(job.album);
}

std::string ArtistOf(const AlbumJob& job) {
  return job.performer.empty() ? kUnknownArtist : FileNameSafeText(job.performer);
}

AlbumPlace Checked(std::string parent, std::string folder, const std::vector<std::string>& components) {
  for (const std::string& name : components) {
    if (!NamesFolder(name)) return {parent, folder, Substituted(Translated("BatchLibrary", "“%1”不能作为文件夹名"), {name})};
  }
  return {std::move(parent), std::move(folder), {}};
}

std::string DiscFolder(int discNumber) { return "CD" + std::to_string(discNumber); }

// Performer A and title B give folder "A - B" in the save path; as disc 2 of a set, the parent
// becomes "<save>/A - B" and the folder "CD2".
AlbumPlace ArtistAlbumPlace(const AlbumJob& job, const std::string& savePath) {
  const std::string album = ArtistOf(job) + " - " + AlbumTitleOf(job);
  if (job.discNumber == 0) return Checked(savePath, album, {album});
  return Checked(savePath + "/" + album, DiscFolder(job.discNumber), {album});
}

// The root's own name leads, so two roots' like-named subfolders stay apart
// only when the roots' names differ; the clash check names the rest.
AlbumPlace MirrorPlace(const AlbumJob& job, const std::string& savePath) {
  std::vector<std::string> components;
  // Taken relative to the root's parent so that the root's name comes first: root /music/lib with
  // image /music/lib/X/a.cue gives lib and X, so parent "<save>/lib" and folder "X".
  for (const fs::path& part : job.image.parent_path().lexically_relative(job.root.parent_path())) {
    components.push_back(part.string());
  }
  if (job.discNumber != 0) components.push_back(DiscFolder(job.discNumber));
  std::string parent = savePath;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) parent += "/" + components[i];
  return Checked(parent, components.empty() ? std::string() : components.back(), components);
}

}  // namespace

std::optional<AlbumLayout> AlbumLayoutNamed(const std::string& name) {
  if (name == "artist-album") return AlbumLayout::ArtistAlbum;
  if (name == "mirror") return AlbumLayout::Mirror;
  return std::nullopt;
}

AlbumPlace PlaceOf(const AlbumJob& job, const std::string& savePath, AlbumLayout layout) {
  // "/out//" becomes "/out", so paths compared as text later agree; a lone "/" is kept.
  std::string save = savePath;
  while (save.size() > 1 && save.back() == '/') save.pop_back();
  return layout == AlbumLayout::Mirror ? MirrorPlace(job, save) : ArtistAlbumPlace(job, save);
}
