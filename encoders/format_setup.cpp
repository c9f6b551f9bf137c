#include "encoders/format_setup.h"

#include "encoders/ape_encoder.h"
#include "encoders/flac_encoder.h"
#include "encoders/mp3_encoder.h"

// Each format's adapter joins here as it is built; until then a conversion
// only rips.
FormatSetup PrepareFormat(OutputFormat format) {
  switch (format) {
    case OutputFormat::Mp3:
      return PrepareMp3Format(MP3_MODE_NORMAL);
    case OutputFormat::PhoneMp3:
      return PrepareMp3Format(MP3_MODE_PHONE);
    case OutputFormat::Flac:
      RipHooks.OnTrackDone = FlacEncodeTrack;
      OnFlacProgress = RipHooks.OnProgress;
      return {&CFlacEncoder::GetInstance().GetJob(), {}};
    case OutputFormat::Ape:
      return PrepareApeFormat();
  }
  return {};
}
