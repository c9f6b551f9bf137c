#include "encoders/format_setup.h"

#include <algorithm>

#include "encoders/ape_encoder.h"
#include "encoders/flac_encoder.h"
#include "encoders/mp3_encoder.h"

FormatTable OutputFormats() {
  static const OutputFormatRow rows[] = {
      {OutputFormat::Mp3, &ConversionInput::mp3Checked, "mp3", ".mp3", [] { return PrepareMp3Format(MP3_MODE_NORMAL); }},
      {OutputFormat::PhoneMp3, &ConversionInput::phoneMp3Checked, "phone-mp3", ".mp3",
       [] { return PrepareMp3Format(MP3_MODE_PHONE); }},
      {OutputFormat::Flac, &ConversionInput::flacChecked, "flac", ".flac", [] { return PrepareFlacFormat(); }},
      {OutputFormat::Ape, &ConversionInput::apeChecked, "ape", ".ape", [] { return PrepareApeFormat(); }},
  };
  return rows;
}

FormatSetup PrepareFormat(OutputFormat format) {
  const FormatTable formats = OutputFormats();
  const auto row = std::find_if(formats.begin(), formats.end(), [format](const OutputFormatRow& r) {
    return r.format == format;
  });
  return row != formats.end() ? row->prepare() : FormatSetup{};
}
