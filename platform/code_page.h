#pragma once

#include <string>
#include <string_view>

// Code-page conversion through iconv. Encodings are iconv names ("UTF-8",
// "UTF-16LE", "GBK"). A character the target cannot hold becomes its default
// character '?'; input that is not valid in its encoding stops the
// conversion there.
std::string ConvertCodePage(std::string_view text, const char* fromEncoding, const char* toEncoding);

// The code page of ID3v1 texts and of the lyrics server's request values.
const char* TagCodePage();

std::string Utf8ToTagCodePage(std::string_view utf8);

// The longest start of a tag code page text that fits in maxBytes and ends on
// a whole character, so that a fixed-width field never ends in the lead byte
// of a character cut in half.
std::string_view CutTagText(std::string_view text, std::size_t maxBytes);
