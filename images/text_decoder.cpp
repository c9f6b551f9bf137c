#include "images/text_decoder.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

#include "images/common_hanzi.h"
#include "images/utf8_code_points.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

struct ByteOrderMark {
  std::string_view bytes;
  const char* encoding;
};
// UTF-32LE's mark begins with UTF-16LE's, so it is tried first.
constexpr std::array<ByteOrderMark, 5> kByteOrderMarks = {{
    {kUtf8ByteOrderMark, "UTF-8"},
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
}};

// The encodings text without a byte-order mark is tried in. Valid UTF-8 wins
// unless the file names say otherwise; the other two are weighed.
constexpr std::array<const char*, 3> kCandidateEncodings = {"UTF-8", "GB18030", "BIG5"};

enum class OnInvalid { Fail, Replace };

// Decodes into UTF-8. Null when the encoding is unknown, or when the bytes
// are not valid in it and OnInvalid::Fail was asked for.
std::optional<std::string> Decode(std::string_view bytes, const std::string& encoding, OnInvalid onInvalid) {
  const iconv_t converter = iconv_open("UTF-8", encoding.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string text;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::array<char, 4096> buffer;
  bool valid = true;
  while (inLeft > 0 && valid) {
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    const int error = errno;
    text.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    if (whole || error == E2BIG) continue;
    if (onInvalid == OnInvalid::Fail) {
      valid = false;
    } else {
      text += kReplacementCharacter;
      ++in;
      --inLeft;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(converter);
  if (!valid) return std::nullopt;
  if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
  return text;
}

std::string DecodeReplacing(std::string_view bytes, const std::string& encoding) {
  return Decode(bytes, encoding, OnInvalid::Replace).value_or(std::string());
}

std::string UchardetGuess(std::string_view bytes) {
  const uchardet_t detector = uchardet_new();
  std::string guess;
  if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
    uchardet_data_end(detector);
    guess = uchardet_get_charset(detector);
  }
  uchardet_delete(detector);
  return guess;
}

// uchardet's name for one of our candidates, as the candidate is named.
const char* CandidateOfGuess(const std::string& guess) {
  if (guess == "GB18030" || guess == "GBK" || guess == "GB2312") return "GB18030";
  if (guess == "BIG5" || guess == "BIG5-HKSCS" || guess == "CP950") return "BIG5";
  return "";
}

// Evidence that text was decoded in its own encoding: common Chinese
// characters for, private-use characters, stray symbols and scripts against.
int Commonness(const std::string& utf8) {
  int score = 0;
  for (char32_t c : Utf8CodePoints(utf8)) {
    const bool cjkPunctuation = (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E);
    if (c < 0x80) continue;
    if (IsCommonHanzi(c)) {
      score += 3;
    } else if (cjkPunctuation) {
      score += 1;
    } else if (c < 0x4E00 || c > 0x9FFF) {
      score -= 3;
    }
  }
  return score;
}

// True when the file names told the candidates apart.
bool KeepThoseNamingMostFiles(std::vector<DecodedText>& candidates,
                              const std::function<int(std::string_view)>& countExistingFiles) {
  if (!countExistingFiles) return false;
  std::vector<int> counts;
  for (const DecodedText& candidate : candidates) counts.push_back(countExistingFiles(candidate.utf8));
  const int most = *std::max_element(counts.begin(), counts.end());
  std::vector<DecodedText> kept;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (counts[i] == most) kept.push_back(std::move(candidates[i]));
  }
  const bool decided = most > 0 && kept.size() < candidates.size();
  candidates = std::move(kept);
  return decided;
}

// Text that is none of the candidates: whatever uchardet names, else Latin-1,
// which every byte string is.
DecodedText DecodeUnknown(std::string_view bytes) {
  const std::string guess = UchardetGuess(bytes);
  if (!guess.empty()) {
    if (auto text = Decode(bytes, guess, OnInvalid::Replace)) return {*text, guess};
  }
  return {DecodeReplacing(bytes, "ISO-8859-1"), "ISO-8859-1"};
}

// A Chinese reading without one common character is no evidence: short
// Latin-1 text often decodes as a few rare ideographs.
DecodedText CommonestOf(std::vector<DecodedText>& candidates, std::string_view bytes) {
  std::vector<int> scores;
  for (const DecodedText& candidate : candidates) scores.push_back(Commonness(candidate.utf8));
  const auto best = std::max_element(scores.begin(), scores.end());
  if (*best <= 0) return DecodeUnknown(bytes);
  const std::size_t first = static_cast<std::size_t>(best - scores.begin());
  if (std::count(scores.begin(), scores.end(), *best) == 1) return candidates[first];
  const std::string preferred = CandidateOfGuess(UchardetGuess(bytes));
  for (std::size_t i = first; i < candidates.size(); ++i) {
    if (scores[i] == *best && candidates[i].encoding == preferred) return candidates[i];
  }
  return candidates[first];
}

// Text in UTF-16 without a mark: a sheet's keywords, digits and line ends
// are ASCII, whose every other byte is zero. Null for text that is not so.
const char* Utf16ByItsZeros(std::string_view bytes) {
  std::size_t zerosAt[2] = {0, 0};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') ++zerosAt[i % 2];
  }
  const std::size_t units = bytes.size() / 2;
  for (std::size_t high : {1u, 0u}) {
    const std::size_t zeros = zerosAt[high];
    const std::size_t others = zerosAt[1 - high];
    if (units > 0 && zeros * 4 >= units && others * 4 < zeros) return high == 1 ? "UTF-16LE" : "UTF-16BE";
  }
  return nullptr;
}

}  // namespace

DecodedText DecodeText(std::string_view bytes, const TextDecodeOptions& options) {
  if (!options.forcedEncoding.empty()) {
    return {DecodeReplacing(bytes, options.forcedEncoding), options.forcedEncoding};
  }
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (bytes.starts_with(mark.bytes)) return {DecodeReplacing(bytes.substr(mark.bytes.size()), mark.encoding), mark.encoding};
  }
  if (const char* utf16 = Utf16ByItsZeros(bytes)) return {DecodeReplacing(bytes, utf16), utf16};
  std::vector<DecodedText> candidates;
  for (const char* encoding : kCandidateEncodings) {
    if (auto text = Decode(bytes, encoding, OnInvalid::Fail)) candidates.push_back({std::move(*text), encoding});
  }
  if (candidates.empty()) return DecodeUnknown(bytes);
  const bool decidedByFiles = KeepThoseNamingMostFiles(candidates, options.countExistingFiles);
  if ((decidedByFiles && candidates.size() == 1) || candidates.front().encoding == std::string("UTF-8")) {
    return candidates.front();
  }
  return CommonestOf(candidates, bytes);
}

bool IsKnownEncoding(const std::string& name) {
  const iconv_t converter = iconv_open("UTF-8", name.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(converter);
  return true;
}
