#pragma once

#include <filesystem>

// The first complete build of the corpus music among colon-separated
// folders (its checksums are written last); empty when there is none.
std::filesystem::path CorpusFolder(const char* folders);
