#pragma once

#include <string>

// A template that names each track's files, "%n %t" style: %n the track
// number in two digits, %t the title, %a the singer, %A the album, %d the
// disc number (1 when the disc names none), %% a percent sign. Empty: the
// title alone, the designed name.
enum class NameTemplateFault {
  None,
  Slash,             // a "/" would put files outside their folder
  DotDot,            // so would "..", once the fields are filled
  UnknownField,      // a "%" followed by none of the letters above, or by nothing
  ControlCharacter,  // no file name holds one
};

// Why the template cannot name files, or None.
NameTemplateFault NameTemplateFaultOf(const std::string& nameTemplate);

// The Chinese sentence of a fault, for the dialog's message box and a refusal.
const char* NameTemplateFaultText(NameTemplateFault fault);

// A text as it names a file or folder: '/' cannot, so it becomes the
// full-width '／' that reads the same. Tags keep the text itself.
std::string FileNameSafeText(const std::string& text);

// A track number as names show it: two digits at least ("03").
std::string TwoDigits(int number);

// What a track's fields are, UTF-8.
struct NameFields {
  int track = 0;
  std::string title;
  std::string singer;
  std::string album;
  int disc = 0;  // 0: the disc names none
};

// The name a track's files take before their extension: the template with
// its fields filled, each text as it can name a file ("/" as "／"). A
// template with a fault is the caller's to refuse first.
std::string FileNameOf(const std::string& nameTemplate, const NameFields& fields);
