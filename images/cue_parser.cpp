/*
 * Decodes the bytes of a cue sheet, splits the text into lines and feeds them in order to a
 * builder, stopping at the first error. The sheet and notices are taken only after the builder's
 * final check succeeds.
 */
#include "images/cue_parser.h"

#include "images/cue_file_resolver.h"
#include "images/cue_line.h"
#include "images/cue_sheet_builder.h"
#include "images/text_decoder.h"

namespace {

// A name also counts when only its letter case or audio extension differs, as FindCueFile accepts
// those.
int CountExistingFiles(std::string_view text, const std::filesystem::path& cueFolder) {
  int count = 0;
  for (const CueLine& line : SplitCueLines(text)) {
    if (line.keyword == "FILE" && FindCueFile(cueFolder, ParseCueFileArguments(line.rest).name).Ok()) ++count;
  }
  return count;
}

}  // namespace

CueParseResult ParseCueSheet(std::string_view bytes, const CueParseOptions& options) {
  TextDecodeOptions decodeOptions{options.forcedEncoding, {}};
  if (!options.cueFolder.empty()) {
    decodeOptions.countExistingFiles = [&](std::string_view text) { return CountExistingFiles(text, options.cueFolder); };
  }
  DecodedText text = DecodeText(bytes, decodeOptions);
  CueParseResult result;
  result.encoding = text.encoding;
  CueSheetBuilder builder(options.cueFolder);
  // These lines point into text.utf8, so text must stay alive and unchanged until the builder has
  // read them.
  const std::vector<CueLine> lines = SplitCueLines(text.utf8);
  for (const CueLine& line : lines) {
    result.error = builder.Read(line);
    if (!result.Ok()) return result;
  }
  result.error = builder.Finish(lines.empty() ? 1 : lines.back().number);
  if (!result.Ok()) return result;
  result.sheet = builder.Take();
  result.notices = builder.Notices();
  return result;
}
