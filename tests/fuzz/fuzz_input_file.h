#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Puts a fuzzer's input into a file for parsers that read files: one file in
// memory for the whole run, whose contents each input replaces. Returns the
// file's path.
const std::string& WriteFuzzInputFile(const std::uint8_t* data, std::size_t size);
