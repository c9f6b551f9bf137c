#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversions between the tag code page (TagCodePage(), GBK by default),
// wide text (16-bit units, as the tag formats count them) and UTF-8. Each
// text ends at its first zero unit or at the end of the view, whichever
// comes first; an empty view stands for a missing text.

// A unit the tag code page cannot hold becomes its default character.
std::string WideToAnsi(std::u16string_view text);
std::u16string AnsiToWide(std::string_view text);

// One unit per sequence, up to U+FFFF; no validation. A lead byte from 0xE0
// up starts a 3-byte sequence, any other byte from 0x80 up a 2-byte one. A
// sequence that the end of the text cuts short ends the conversion.
std::u16string Utf8ToWide(std::string_view text);

// One sequence per unit: a surrogate becomes its own 3-byte sequence.
std::string WideToUtf8(std::u16string_view text);

std::string AnsiToUtf8(std::string_view text);

// File names between the file system's bytes (UTF-8 as a rule) and wide
// text, every byte kept, unlike the one-unit-per-sequence conversions above:
// characters beyond U+FFFF become surrogate pairs, and a byte that is no part
// of well-formed UTF-8 becomes the unit U+DC00 plus the byte, so that a name
// goes to wide text and back unchanged. A wide name with any other surrogate
// that lacks its partner names no file: no name is given then.
std::optional<std::string> WideToFileSystemName(std::u16string_view name);
std::u16string FileSystemNameToWide(std::string_view name);
