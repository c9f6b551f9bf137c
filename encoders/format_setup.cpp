#include "encoders/format_setup.h"

#include "encoders/ape_encoder.h"
#include "encoders/flac_encoder.h"
#include "encoders/mp3_encoder.h"

FormatSetup PrepareFormat(OutputFormat format) {
  switch (format) {
    case OutputFormat::Mp3:
      return PrepareMp3Format(MP3_MODE_NORMAL);
    case OutputFormat::PhoneMp3:
      return PrepareMp3Format(MP3_MODE_PHONE);
    case OutputFormat::Flac:
      return PrepareFlacFormat();
    case OutputFormat::Ape:
      return PrepareApeFormat();
  }
  return {};
}
