/*
 * Says which formats may hold a whole-disc image, and encodes the gathered WAV file as a single
 * track through the APE or FLAC encoder.
 */
#include "disc_image/image_encoding.h"

#include "encoders/ape_encoder.h"
#include "encoders/flac_encoder.h"
#include "encoders/track_encoding_monitor.h"
#include "language/translated.h"

namespace {

constexpr int kImageTrack = 1;

}  // namespace

std::string ImageFormatRefusal(OutputFormat format) {
  if (format == OutputFormat::Flac || format == OutputFormat::Ape || format == OutputFormat::Wav) return {};
  return Translated("DiscImage", "MP3 是有损格式，不能写成整轨映像，请选择 FLAC、APE 或 WAV");
}

TrackFailure EncodeImage(OutputFormat format, EncodingRun& run, const std::string& outputPath) {
  const std::string wavPath = run.TempWavPath(kImageTrack);
  if (format == OutputFormat::Ape) {
    // CompressFile reads nothing from the job, so an empty one serves.
    CApeEncoder encoder(CTrackJob{}, run);
    return encoder.CompressFile(wavPath, outputPath, kImageTrack);
  }
  // Whatever is not APE is encoded as FLAC, so WAV must not get here.
  TrackEncodingMonitor monitor(run, kImageTrack);
  return EncodeWavToFlac(wavPath, outputPath, &monitor);
}
