#pragma once

#include <string>
#include <string_view>

#include "images/text_decoder.h"

// Text in UTF-8 with its GBK or Big5 (or other legacy) bytes recovered: many
// old CDDB entries hold such bytes, which the service hands out as if they
// were Latin-1 ("ÖÜ»ª½¡" for 周华健). UTF-8 whose characters all lie below
// U+0100 is taken back to those bytes, and bytes that are not UTF-8 are taken
// as they are; either is decoded as a cue sheet's text is (DecodeText), in
// forcedEncoding when given. Other UTF-8 is kept. Decode a whole entry at
// once, so that all its fields together decide the encoding.
DecodedText RecoveredLegacyText(std::string_view text, const std::string& forcedEncoding);
