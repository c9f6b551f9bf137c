#pragma once

#include <string>

#include "images/cue_sheet.h"
#include "platform/disc_metadata.h"
#include "platform/raw_cd_text.h"

// The disc text a cue sheet carries, read in `encoding`.
DiscMetadata DiscMetadataFromCueSheet(const CueSheet& sheet, const std::string& encoding);

// CD-Text decoded as one text, so that all its fields together decide the
// encoding; forcedEncoding (an iconv name) overrides that. Empty when the
// disc has no CD-Text.
DiscMetadata DecodeCdText(const RawCdText& raw, const std::string& forcedEncoding);
