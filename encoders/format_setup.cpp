#include "encoders/format_setup.h"

#include "encoders/flac_encoder.h"

// Each format's adapter joins here as it is built; until then a conversion
// only rips.
FormatSetup PrepareFormat(OutputFormat format) {
  switch (format) {
    case OutputFormat::Mp3:
      return {};
    case OutputFormat::PhoneMp3:
      return {};
    case OutputFormat::Flac:
      RipHooks.OnTrackDone = FlacEncodeTrack;
      OnFlacProgress = RipHooks.OnProgress;
      return {&CFlacEncoder::GetInstance().GetJob(), {}};
    case OutputFormat::Ape:
      return {};
  }
  return {};
}
