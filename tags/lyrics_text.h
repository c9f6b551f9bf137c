#pragma once

#include <string>
#include <string_view>

// The text of a downloaded .lrc file as a tag holds it, UTF-8: the file as it
// is when it is UTF-8 (a byte-order mark dropped), else read in the tag code
// page, in which the lyrics server answers.
std::string LyricsTextAsUtf8(std::string_view fileBytes);
