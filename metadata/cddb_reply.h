#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry a CDDB query names: its category, disc id and "Artist / Title".
struct CddbMatch {
  std::string category;
  std::string discId;
  std::string title;
};

// The code of a CDDB query reply and the entries it names: 200 one exact
// match on the status line, 210 exact and 211 inexact matches listed up to a
// lone ".", 202 none; any other code names none. Nothing when the reply does
// not start with a three-digit code.
struct CddbQueryReply {
  int code = 0;
  std::vector<CddbMatch> matches;

  static std::optional<CddbQueryReply> Parse(std::string_view reply);
};

// The xmcd entry of a "210" read reply: the lines after the status line up to
// a lone "."; nothing for any other reply.
std::optional<std::string> EntryOfCddbReadReply(std::string_view reply);
