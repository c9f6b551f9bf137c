#pragma once

#include <functional>
#include <string>
#include <string_view>

// Text of unknown encoding (a cue sheet, CD-Text) turned into UTF-8.
struct DecodedText {
  std::string utf8;
  std::string encoding;  // iconv name of the encoding used
};

struct TextDecodeOptions {
  std::string forcedEncoding;  // iconv name; empty: detect
  // How many file names a candidate decoding makes real (the cue sheet's
  // FILE names found in its folder); the decoding with most wins. May be empty.
  std::function<int(std::string_view utf8)> countExistingFiles;
};

// A byte-order mark decides (UTF-8, UTF-16 or UTF-32); else text whose
// every other byte is mostly zero is UTF-16; else strictly valid UTF-8 is UTF-8; else
// GB18030 and Big5 are each decoded strictly and the one whose characters
// are commonest wins, unless the file names say otherwise; uchardet only
// breaks ties. A forced encoding overrides all that; bytes invalid in it
// become U+FFFD.
DecodedText DecodeText(std::string_view bytes, const TextDecodeOptions& options = {});

// Whether iconv knows an encoding by that name.
bool IsKnownEncoding(const std::string& name);
