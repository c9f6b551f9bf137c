#pragma once

#include <cstddef>

// Writes every byte to fd, resuming after short writes and interrupts.
// False when a write fails; errno then says why (ENOSPC for a full disk).
bool WriteAll(int fd, const void* data, std::size_t size);
