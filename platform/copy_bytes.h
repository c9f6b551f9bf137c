#pragma once

#include <sys/types.h>

// Copies `count` bytes from where `from` stands to where `to` stands, both
// moving on. In the kernel where it can (copy_file_range: no trip through
// our memory, a shared extent on a file system that can share), else
// through a buffer. False when the bytes could not all be copied; errno
// then says why (EIO for a source that ends early).
bool CopyBytes(int from, int to, off_t count);
