/*
 * Ties each output format to the code that encodes it. One static table pairs a format with its
 * name, file extension and prepare function; PrepareFormat searches that table and calls the row
 * it finds with the job and the run.
 */
#include "encoders/format_setup.h"

#include <algorithm>

#include "encoders/ape_encoder.h"
#include "encoders/flac_encoder.h"
#include "encoders/mp3_encoder.h"

FormatTable OutputFormats() {
  // Static, so the rows outlive the call and a table that only refers to them stays valid.
  static const OutputFormatRow rows[] = {
      {OutputFormat::Mp3, "mp3", ".mp3", nullptr,
       [](const CTrackJob& job, EncodingRun& run) { return PrepareMp3Format(job, run, MP3_MODE_NORMAL); }},
      {OutputFormat::PhoneMp3, "phone-mp3", ".mp3", "手机MP3",
       [](const CTrackJob& job, EncodingRun& run) { return PrepareMp3Format(job, run, MP3_MODE_PHONE); }},
      {OutputFormat::Flac, "flac", ".flac", nullptr,
       [](const CTrackJob& job, EncodingRun& run) { return PrepareFlacFormat(job, run); }},
      {OutputFormat::Ape, "ape", ".ape", nullptr,
       [](const CTrackJob& job, EncodingRun& run) { return PrepareApeFormat(job, run); }},
      // Nothing to encode: the image's gathered WAV file is its output.
      {OutputFormat::Wav, "wav", ".wav", nullptr, [](const CTrackJob&, EncodingRun&) { return FormatSetup{}; }},
  };
  return rows;
}

FormatSetup PrepareFormat(OutputFormat format, const CTrackJob& job, EncodingRun& run) {
  const FormatTable formats = OutputFormats();
  const auto row = std::find_if(formats.begin(), formats.end(), [format](const OutputFormatRow& r) {
    return r.format == format;
  });
  // A format without a row gives an empty setup, the same value the WAV row returns.
  return row != formats.end() ? row->prepare(job, run) : FormatSetup{};
}
