// Feeds arbitrary bytes, as the end of a file, to CApeTag::ReadTags.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tags/ape_tag.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = WriteFuzzInputFile(data, size);
  CApeTag tag(std::u16string(file.begin(), file.end()), true);
  for (int i = 0; i < tag.ItemCount(); ++i) {
    // Keys are unique without regard to case: each finds its own item.
    const ApeTagItem& item = tag.Item(i);
    if (tag.FindItem(item.key) != i) std::abort();
  }
  return 0;
}
