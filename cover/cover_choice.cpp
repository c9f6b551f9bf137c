#include "cover/cover_choice.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "cover/cover_image_finder.h"

LoadedCoverImage ChooseCoverImage(const std::string& chosenFile, const std::string& device) {
  if (!chosenFile.empty()) return LoadCoverImage(chosenFile);
  // A drive's device node sits in /dev, beside no picture of the album.
  std::error_code error;
  if (device.empty() || !std::filesystem::is_regular_file(device, error)) return {};
  const std::optional<std::filesystem::path> found =
      FindCoverImage(std::filesystem::absolute(device, error).parent_path());
  return found ? LoadCoverImage(*found) : LoadedCoverImage{};
}
