#include "core/file_name_template.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool IsField(char letter) { return std::string_view("ntaAd%").find(letter) != std::string_view::npos; }

std::string FieldText(char letter, const NameFields& fields) {
  switch (letter) {
    case 'n': return TwoDigits(fields.track);
    case 't': return FileNameSafeText(fields.title);
    case 'a': return FileNameSafeText(fields.singer);
    case 'A': return FileNameSafeText(fields.album);
    case 'd': return std::to_string(fields.disc > 0 ? fields.disc : 1);
    default: break;
  }
  return "%";
}

}  // namespace

std::string TwoDigits(int number) {
  const std::string digits = std::to_string(number);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string FileNameSafeText(const std::string& text) {
  std::string safe;
  for (char c : text) safe += c == '/' ? std::string("\xEF\xBC\x8F") : std::string(1, c);
  return safe;
}

NameTemplateFault NameTemplateFaultOf(const std::string& nameTemplate) {
  if (nameTemplate.find('/') != std::string::npos) return NameTemplateFault::Slash;
  if (nameTemplate.find("..") != std::string::npos) return NameTemplateFault::DotDot;
  if (std::any_of(nameTemplate.begin(), nameTemplate.end(), IsControlCharacter)) {
    return NameTemplateFault::ControlCharacter;
  }
  for (std::size_t i = 0; i < nameTemplate.size(); ++i) {
    if (nameTemplate[i] != '%') continue;
    if (i + 1 == nameTemplate.size() || !IsField(nameTemplate[i + 1])) return NameTemplateFault::UnknownField;
    ++i;
  }
  return NameTemplateFault::None;
}

const char* NameTemplateFaultText(NameTemplateFault fault) {
  switch (fault) {
    case NameTemplateFault::None: return "";
    case NameTemplateFault::Slash: return "文件名模板不能含有“/”：文件只能写在专辑目录中。";
    case NameTemplateFault::DotDot: return "文件名模板不能含有“..”：文件只能写在专辑目录中。";
    case NameTemplateFault::UnknownField:
      return "文件名模板中的“%”后只能是 n（曲目号）、t（标题）、a（歌手）、A（专辑）、d（碟号）或 %。";
    case NameTemplateFault::ControlCharacter: return "文件名模板不能含有控制字符。";
  }
  return "";
}

std::string FileNameOf(const std::string& nameTemplate, const NameFields& fields) {
  if (nameTemplate.empty()) return FileNameSafeText(fields.title);
  std::string name;
  for (std::size_t i = 0; i < nameTemplate.size(); ++i) {
    if (nameTemplate[i] == '%' && i + 1 < nameTemplate.size()) {
      name += FieldText(nameTemplate[++i], fields);
    } else {
      name += nameTemplate[i];
    }
  }
  return name;
}
