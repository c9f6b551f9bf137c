/*
 * Builds the one-line description of a release; AddPart puts its separator only between non-empty
 * parts, so unknown fields leave no gap.
 */
#include "metadata/release.h"

#include <algorithm>

#include "language/translated.h"

namespace {

void AddPart(std::string& line, const std::string& part) {
  if (part.empty()) return;
  if (!line.empty()) line += " · ";
  line += part;
}

}  // namespace

const char* ReleaseSourceName(Release::Source source) {
  return source == Release::Source::MusicBrainz ? "MusicBrainz" : "GnuDB";
}

std::string ReleaseSummary(const Release& release) {
  std::string line = release.title;
  if (!release.artist.empty()) line += " / " + release.artist;
  AddPart(line, release.date);
  AddPart(line, release.country);
  std::string label = release.label;
  // Label and number form one part, with a space only when both exist: A and X-1 give "A X-1", the
  // number alone "X-1".
  if (!release.catalogNumber.empty()) label += (label.empty() ? "" : " ") + release.catalogNumber;
  AddPart(line, label);
  AddPart(line, release.barcode);
  AddPart(line, release.format);
  // A single disc says nothing of its number.
  if (release.discCount > 1) {
    AddPart(line, Substituted(Translated("Release", "第 %1/%2 张"), {std::to_string(release.discNumber), std::to_string(release.discCount)}));
  }
  AddPart(line, release.disambiguation);
  return line;
}
