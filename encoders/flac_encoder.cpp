#include "encoders/flac_encoder.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "codecs/wav/wav_reader.h"
#include "core/rip_hooks.h"
#include "encoders/tagged_track.h"
#include "encoders/track_encoding_monitor.h"
#include "encoders/track_output_file.h"

namespace {

// What `flac -0` writes around the audio, so that our files match its output.
constexpr unsigned kCompressionLevel = 0;
constexpr unsigned kSeekPointSpacingSeconds = 10;
constexpr unsigned kPaddingBytes = 8192;
constexpr unsigned kLongAudioPaddingBytes = 65536;
constexpr unsigned kLongAudioSeconds = 20 * 60;

constexpr std::size_t kFramesPerRead = 1152 * 16;
// The widest samples `flac` takes from a WAV file.
constexpr unsigned kMaxBitsPerSample = 24;

struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
using EncoderPtr = std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter>;

struct MetadataDeleter {
  void operator()(FLAC__StreamMetadata* block) const { FLAC__metadata_object_delete(block); }
};
using MetadataPtr = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

// The blocks that follow STREAMINFO, in the order `flac` writes them. Without
// our own comment block libFLAC would insert one elsewhere.
class HeaderBlocks {
 public:
  HeaderBlocks(std::uint64_t totalFrames, unsigned sampleRate)
      : m_seekTable(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE)),
        m_comment(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT)),
        m_padding(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING)) {
    m_valid = m_seekTable && m_comment && m_padding &&
              FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
                  m_seekTable.get(), kSeekPointSpacingSeconds * sampleRate, totalFrames) &&
              FLAC__metadata_object_seektable_template_sort(m_seekTable.get(), true);
    if (!m_valid) return;
    const bool longAudio = totalFrames >= std::uint64_t{kLongAudioSeconds} * sampleRate;
    m_padding->length = longAudio ? kLongAudioPaddingBytes : kPaddingBytes;
    m_blocks = {m_seekTable.get(), m_comment.get(), m_padding.get()};
  }

  bool IsValid() const { return m_valid; }
  FLAC__StreamMetadata** Blocks() { return m_blocks.data(); }
  unsigned Count() const { return static_cast<unsigned>(m_blocks.size()); }

 private:
  MetadataPtr m_seekTable;
  MetadataPtr m_comment;
  MetadataPtr m_padding;
  std::vector<FLAC__StreamMetadata*> m_blocks;
  bool m_valid = false;
};

// The FLAC file being written, and the system's error number of its first
// failed operation, which libFLAC's results do not carry.
struct OutputStream {
  std::FILE* file = nullptr;
  int error = 0;

  bool Check(bool succeeded) {
    if (!succeeded && error == 0) error = errno;
    return succeeded;
  }
};

OutputStream& StreamOf(void* clientData) { return *static_cast<OutputStream*>(clientData); }

// libFLAC goes back through seek and tell to fill in STREAMINFO (MD5, frame
// sizes) and the seek points once the audio is written.
FLAC__StreamEncoderWriteStatus WriteToFile(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                           uint32_t, uint32_t, void* clientData) {
  OutputStream& out = StreamOf(clientData);
  const bool written = out.Check(std::fwrite(buffer, 1, bytes, out.file) == bytes);
  return written ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}

FLAC__StreamEncoderSeekStatus SeekInFile(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* clientData) {
  OutputStream& out = StreamOf(clientData);
  const bool moved = out.Check(fseeko(out.file, static_cast<off_t>(offset), SEEK_SET) == 0);
  return moved ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}

FLAC__StreamEncoderTellStatus TellInFile(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* clientData) {
  OutputStream& out = StreamOf(clientData);
  const off_t position = ftello(out.file);
  if (!out.Check(position >= 0)) return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
  *offset = static_cast<FLAC__uint64>(position);
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

bool Configure(FLAC__StreamEncoder* encoder, const CWavReader& wav, HeaderBlocks& blocks) {
  return FLAC__stream_encoder_set_channels(encoder, wav.GetChannels()) &&
         FLAC__stream_encoder_set_bits_per_sample(encoder, wav.GetBitsPerSample()) &&
         FLAC__stream_encoder_set_sample_rate(encoder, wav.GetSampleRate()) &&
         FLAC__stream_encoder_set_compression_level(encoder, kCompressionLevel) &&
         FLAC__stream_encoder_set_total_samples_estimate(encoder, wav.GetTotalFrames()) &&
         FLAC__stream_encoder_set_metadata(encoder, blocks.Blocks(), blocks.Count());
}

TrackFailure EncodeAudio(FLAC__StreamEncoder* encoder, CWavReader& wav, TrackEncodingMonitor* monitor) {
  std::vector<FLAC__int32> samples(kFramesPerRead * wav.GetChannels());
  for (std::uint64_t done = 0; monitor == nullptr || monitor->KeepEncoding(done, wav.GetTotalFrames());) {
    const long frames = wav.ReadFrames(samples.data(), kFramesPerRead);
    if (frames <= 0) return frames == 0 ? TrackFailure::None : TrackFailure::EncoderFailed;
    if (!FLAC__stream_encoder_process_interleaved(encoder, samples.data(), static_cast<uint32_t>(frames))) {
      return TrackFailure::EncoderFailed;
    }
    done += static_cast<std::uint64_t>(frames);
  }
  return TrackFailure::Stopped;
}

TrackFailure EncodeToFile(CWavReader& wav, OutputStream& out, TrackEncodingMonitor* monitor) {
  HeaderBlocks blocks(wav.GetTotalFrames(), wav.GetSampleRate());
  const EncoderPtr encoder(FLAC__stream_encoder_new());
  if (!encoder || !blocks.IsValid() || !Configure(encoder.get(), wav, blocks)) return TrackFailure::EncoderFailed;
  if (FLAC__stream_encoder_init_stream(encoder.get(), WriteToFile, SeekInFile, TellInFile, nullptr, &out) !=
      FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    return TrackFailure::EncoderFailed;
  }
  const TrackFailure encoded = EncodeAudio(encoder.get(), wav, monitor);
  const bool finished = FLAC__stream_encoder_finish(encoder.get());
  if (encoded != TrackFailure::None) return encoded;
  return finished ? TrackFailure::None : TrackFailure::EncoderFailed;
}

// Opens the output for writing, never through a link planted at its name.
std::FILE* OpenOutput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) ::close(fd);
  return file;
}

// Like `flac`, refuse a file without audio rather than write an empty stream.
bool IsEncodable(const CWavReader& wav) {
  return wav.GetTotalFrames() > 0 && wav.GetBitsPerSample() <= kMaxBitsPerSample;
}

TrackFailure EncodeFile(const std::string& wavPath, const std::string& flacPath, TrackEncodingMonitor* monitor) {
  CWavReader wav;
  if (wav.Open(wavPath) != CWavReader::OpenResult::Opened || !IsEncodable(wav)) return TrackFailure::EncoderFailed;
  OutputStream out{OpenOutput(flacPath)};
  if (out.file == nullptr) return OutputFailure(errno);
  const TrackFailure encoded = EncodeToFile(wav, out, monitor);
  const bool closed = out.Check(std::fclose(out.file) == 0);
  if (encoded == TrackFailure::None && closed) return TrackFailure::None;
  if (encoded == TrackFailure::Stopped) return encoded;
  return out.error != 0 ? OutputFailure(out.error) : TrackFailure::EncoderFailed;
}

}  // namespace

void CFlacEncoder::EncodeTrack(int track) {
  TrackEncodingMonitor monitor(m_run, track);
  const auto encode = [&monitor](const std::string& wavPath, const std::string& flacPath) {
    return EncodeWavToFlac(wavPath, flacPath, &monitor);
  };
  const TrackFailure failure = WriteTaggedTrack(m_job, track, m_run, encode);
  if (failure != TrackFailure::None) {
    m_run.ReportTrackFailed(track, failure);
    return;
  }
  // The run reports the track done once more right after: the adapter has
  // always reported its own tracks, and a listener must not lose that
  // report; the second changes nothing a front end shows.
  m_run.ReportProgress(PROGRESS_TRACK_DONE, track);
}

FormatSetup PrepareFlacFormat(const CTrackJob& job, EncodingRun& run) {
  auto encoder = std::make_shared<CFlacEncoder>(job, run);
  return {[encoder](int track, int /*unused*/) { encoder->EncodeTrack(track); }, {}};
}

TrackFailure EncodeWavToFlac(const std::string& wavPath, const std::string& flacPath, TrackEncodingMonitor* monitor) {
  const TrackFailure failure = EncodeFile(wavPath, flacPath, monitor);
  // A file libFLAC could not complete would pass for the track.
  if (failure != TrackFailure::None) ::unlink(flacPath.c_str());
  return failure;
}
