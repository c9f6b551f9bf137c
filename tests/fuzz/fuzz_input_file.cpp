/*
 * Backs path-based parsers with a single memfd, reached through its /proc/self/fd entry and
 * rewritten for each input.
 */
#include "tests/fuzz/fuzz_input_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace {

int InputFile() {
  static const int handle = memfd_create("fuzz_input", MFD_CLOEXEC);
  if (handle < 0) std::abort();
  return handle;
}

}  // namespace

const std::string& WriteFuzzInputFile(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/proc/self/fd/" + std::to_string(InputFile());
  const int handle = InputFile();
  // Emptying the file first keeps the tail of a longer earlier input from staying behind a shorter
  // one.
  if (ftruncate(handle, 0) != 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = pwrite(handle, data + done, size - done, static_cast<off_t>(done));
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  return path;
}
