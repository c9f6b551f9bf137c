/*
 * Renders an ImageSheet as cue sheet text, line by line into one growing string. CueSheetText
 * writes the disc fields, then each track with its indexes; CueSheetFileBytes puts the byte order
 * mark before the same text. Optional fields that are empty leave their line out, and free text
 * passes through Quoted while codes and the date go in bare.
 */
#include "disc_image/cue_sheet_text.h"

#include <cstdio>

namespace {

constexpr const char* kLineEnd = "\r\n";

std::string TwoDigits(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", number);
  return text;
}

// There are 75 frames a second, so 4500 a minute: 4727 gives 4727 / 4500 = 1, 63 % 60 = 3 and 4727
// % 75 = 2, written 01:03:02. Two digits are the minimum width; 100 minutes take three.
std::string CueTime(std::int64_t frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(frames / 4500),
                static_cast<long long>(frames / 75 % 60), static_cast<long long>(frames % 75));
  return text;
}

// A cue sheet has no escape: a quote inside a text would end it early, and a
// line break would start a line of its own.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') {
      quoted += '\'';
    } else {
      // The cast keeps bytes above 0x7F, the parts of UTF-8 letters, from counting as negative and
      // turning into spaces where char is signed.
      quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return quoted + "\"";
}

void AddLine(std::string& text, int indent, const std::string& line) {
  text += std::string(static_cast<std::size_t>(indent), ' ') + line + kLineEnd;
}

void AddField(std::string& text, int indent, const char* keyword, const std::string& value) {
  if (!value.empty()) AddLine(text, indent, std::string(keyword) + " " + value);
}

// Each flag brings its leading space, so DCP and PRE together give "FLAGS DCP PRE". Without flags
// the text is empty and AddTrack writes no line.
std::string Flags(const ImageSheetTrack& track) {
  std::string flags;
  if (track.copyPermitted) flags += " DCP";
  if (track.fourChannel) flags += " 4CH";
  if (track.preEmphasis) flags += " PRE";
  return flags.empty() ? flags : "FLAGS" + flags;
}

void AddTrack(std::string& text, const ImageSheetTrack& track) {
  AddLine(text, 2, "TRACK " + TwoDigits(track.number) + (track.isAudio ? " AUDIO" : " MODE1/2352"));
  // Tested before quoting: an empty title would become a pair of quotes, which AddField no longer
  // sees as empty.
  if (!track.title.empty()) AddField(text, 4, "TITLE", Quoted(track.title));
  if (!track.performer.empty()) AddField(text, 4, "PERFORMER", Quoted(track.performer));
  if (const std::string flags = Flags(track); !flags.empty()) AddLine(text, 4, flags);
  AddField(text, 4, "ISRC", track.isrc);
  for (const ImageSheetIndex& index : track.indexes) {
    AddLine(text, 4, "INDEX " + TwoDigits(index.number) + " " + CueTime(index.frame));
  }
}

void AddDisc(std::string& text, const ImageSheet& sheet) {
  if (!sheet.genre.empty()) AddField(text, 0, "REM GENRE", Quoted(sheet.genre));
  AddField(text, 0, "REM DATE", sheet.date);
  AddField(text, 0, "REM DISCID", sheet.discId);
  if (!sheet.comment.empty()) AddField(text, 0, "REM COMMENT", Quoted(sheet.comment));
  AddField(text, 0, "CATALOG", sheet.catalog);
  if (!sheet.performer.empty()) AddField(text, 0, "PERFORMER", Quoted(sheet.performer));
  if (!sheet.title.empty()) AddField(text, 0, "TITLE", Quoted(sheet.title));
}

}  // namespace

std::string CueSheetText(const ImageSheet& sheet) {
  std::string text;
  AddDisc(text, sheet);
  bool fileNamed = false;
  for (const ImageSheetTrack& track : sheet.tracks) {
    // A data track before the audio has no file here: it comes before the FILE line.
    if (track.isAudio && !fileNamed) {
      AddLine(text, 0, "FILE " + Quoted(sheet.audioFileName) + " WAVE");
      fileNamed = true;
    }
    AddTrack(text, track);
  }
  return text;
}

std::string CueSheetFileBytes(const ImageSheet& sheet) { return "\xEF\xBB\xBF" + CueSheetText(sheet); }
