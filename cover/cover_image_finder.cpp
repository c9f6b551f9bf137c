#include "cover/cover_image_finder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>

namespace {

constexpr std::array<std::string_view, 3> kStems = {"cover", "folder", "front"};
constexpr std::array<std::string_view, 3> kExtensions = {".jpg", ".jpeg", ".png"};

std::string Lowered(std::string text) {
  // ASCII only: a name with other letters is none of ours anyway.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

// The place of a name in the preference order; empty for a name not looked for.
std::optional<std::tuple<std::size_t, std::size_t>> Rank(const std::string& name) {
  const std::string lowered = Lowered(name);
  for (std::size_t stem = 0; stem < kStems.size(); ++stem) {
    for (std::size_t extension = 0; extension < kExtensions.size(); ++extension) {
      if (lowered.size() == kStems[stem].size() + kExtensions[extension].size() && lowered.starts_with(kStems[stem]) &&
          lowered.ends_with(kExtensions[extension])) {
        return std::tuple{stem, extension};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> FindCoverImage(const std::filesystem::path& folder) {
  std::optional<std::tuple<std::size_t, std::size_t, std::string>> best;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const auto rank = Rank(name);
    if (!rank) continue;
    // A link to a picture is followed; a FIFO or folder by that name is not a picture.
    std::error_code statError;
    if (!std::filesystem::is_regular_file(entry->path(), statError)) continue;
    const auto candidate = std::tuple_cat(*rank, std::tuple{name});
    if (!best || candidate < *best) best = candidate;
  }
  if (!best) return std::nullopt;
  return folder / std::get<2>(*best);
}
