// Feeds arbitrary bytes, as the end of a file, to CApeTag::ReadTags.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tags/ape_tag.h"

namespace {

// One file in memory for the whole run; each input replaces its contents.
int InputFile() {
  static const int handle = memfd_create("ape_tag_input", MFD_CLOEXEC);
  if (handle < 0) std::abort();
  return handle;
}

std::u16string InputPath() {
  const std::string path = "/proc/self/fd/" + std::to_string(InputFile());
  return std::u16string(path.begin(), path.end());
}

void ReplaceInput(const std::uint8_t* data, std::size_t size) {
  const int handle = InputFile();
  if (ftruncate(handle, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = pwrite(handle, data + done, size - done, static_cast<off_t>(done));
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::u16string path = InputPath();
  ReplaceInput(data, size);
  CApeTag tag(path, true);
  for (int i = 0; i < tag.ItemCount(); ++i) {
    // Keys are unique without regard to case: each finds its own item.
    const ApeTagItem& item = tag.Item(i);
    if (tag.FindItem(item.key) != i) std::abort();
  }
  return 0;
}
