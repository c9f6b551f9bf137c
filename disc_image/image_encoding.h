#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/conversion_input.h"
#include "core/encoding_run.h"

// What the format's encoder sees when it encodes an image: one "track", the
// gathered WAV file, after the run of the tracks has ended; its progress
// goes to the caller and a stop of the conversion stops it.
class ImageEncodingRun final : public EncodingRun {
 public:
  ImageEncodingRun(std::string wavPath, std::function<bool()> stopRequested)
      : m_wavPath(std::move(wavPath)), m_stopRequested(std::move(stopRequested)) {}

  std::string TempWavPath(int /*track*/) const override { return m_wavPath; }
  void ReportTrackEncoding(int /*track*/, int /*percent*/) override {}
  void ReportProgress(int /*kind*/, int /*value*/) override {}
  bool TrackHasSilencedSectors(int /*track*/) const override { return false; }
  bool StopRequested() const override { return m_stopRequested && m_stopRequested(); }
  // The encoding's result carries its reason.
  void ReportTrackFailed(int /*track*/, TrackFailure /*reason*/) override {}
  void ReportTrackFailedAfterRun(int /*track*/, TrackFailure /*reason*/) override {}

 private:
  std::string m_wavPath;
  std::function<bool()> m_stopRequested;
};

// Whether a format can hold an image: a lossless one. The refusal's text
// for one that cannot, else empty.
std::string ImageFormatRefusal(OutputFormat format);

// Encodes the run's gathered WAV file into outputPath in the format (FLAC
// or APE), with the encoder its tracks would get. The reason when it could
// not.
TrackFailure EncodeImage(OutputFormat format, EncodingRun& run, const std::string& outputPath);
