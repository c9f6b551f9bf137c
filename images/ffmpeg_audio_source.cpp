#include "images/ffmpeg_audio_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <bit>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

static_assert(std::endian::native == std::endian::little, "sectors are handed out in the machine's byte order");

constexpr int kCdRate = 44100;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

bool IsLossy(AVCodecID id) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSY) != 0;
}

// Why a decoder's output is not CD audio; empty when it is. Lossy codecs
// decode to floats and have no bit depth of their own.
std::string NotCdAudio(const AVCodecContext& codec) {
  if (codec.sample_rate != kCdRate || codec.ch_layout.nb_channels != 2) {
    return "不是CD音频：" + std::to_string(codec.sample_rate) + " Hz、" + std::to_string(codec.ch_layout.nb_channels) +
           "声道（只接受44100 Hz立体声）";
  }
  switch (codec.sample_fmt) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      return {};
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
      if (codec.bits_per_raw_sample == 16) return {};
      break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      if (IsLossy(codec.codec_id)) return {};
      break;
    default:
      break;
  }
  const int bits = codec.bits_per_raw_sample > 0 ? codec.bits_per_raw_sample
                                                 : av_get_bytes_per_sample(codec.sample_fmt) * 8;
  return "不是CD音频：" + std::to_string(bits) + "位采样（只接受16位）";
}

std::int16_t FromFloat(double value) {
  return static_cast<std::int16_t>(std::clamp(std::lrint(value * 32768.0), -32768L, 32767L));
}

// Writes frames [first, first + count) of a decoded frame as interleaved
// 16-bit pairs.
template <typename Sample, typename Convert>
void Interleave(const AVFrame& frame, bool planar, int first, int count, std::int16_t* out, Convert convert) {
  const auto* left = reinterpret_cast<const Sample*>(frame.extended_data[0]);
  const auto* right = planar ? reinterpret_cast<const Sample*>(frame.extended_data[1]) : left + 1;
  const int step = planar ? 1 : 2;
  for (int i = first; i < first + count; ++i) {
    *out++ = convert(left[i * step]);
    *out++ = convert(right[i * step]);
  }
}

void ConvertFrames(const AVFrame& frame, int first, int count, std::int16_t* out) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
      Interleave<std::int16_t>(frame, planar, first, count, out, [](std::int16_t s) { return s; });
      break;
    case AV_SAMPLE_FMT_S32:  // 16-bit sources in the top half
      Interleave<std::int32_t>(frame, planar, first, count, out,
                               [](std::int32_t s) { return static_cast<std::int16_t>(s >> 16); });
      break;
    case AV_SAMPLE_FMT_FLT:
      Interleave<float>(frame, planar, first, count, out, [](float s) { return FromFloat(s); });
      break;
    default:
      Interleave<double>(frame, planar, first, count, out, [](double s) { return FromFloat(s); });
      break;
  }
}

class FfmpegAudioSource : public AudioSource {
 public:
  FfmpegAudioSource() = default;
  ~FfmpegAudioSource() override {
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
  }
  FfmpegAudioSource(const FfmpegAudioSource&) = delete;
  FfmpegAudioSource& operator=(const FfmpegAudioSource&) = delete;

  // Empty on success, else why the file cannot be used; warning for lossy audio.
  std::string Open(const std::string& path, std::string& warning);

  std::int64_t AnnouncedFrames() const override { return m_announced; }
  bool LengthUnknown() const { return m_lengthUnknown; }
  void SetLength(std::int64_t frames) { m_announced = frames; }
  std::int64_t Read(std::uint8_t* out, std::int64_t frames) override;
  const std::string& Failure() const override { return m_failure; }
  bool SeeksExactly() const override;
  bool SeekTo(std::int64_t frame) override;

 private:
  std::string OpenDecoder();
  // Makes the next decoded frame current; false at the end or on failure.
  bool NextFrame();
  bool Fail(const std::string& what, int code) {
    m_failure = "在第" + std::to_string(m_delivered) + "个采样处" + what + "：" + AvError(code);
    return false;
  }

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_stream = -1;
  std::int64_t m_announced = 0;
  std::int64_t m_delivered = 0;
  int m_frameUsed = 0;  // samples of m_frame already given out
  bool m_lengthUnknown = false;
  bool m_flushed = false;
  bool m_ended = false;
  std::string m_failure;
};

std::string FfmpegAudioSource::Open(const std::string& path, std::string& warning) {
  QuietLibraries();
  int code = avformat_open_input(&m_format, path.c_str(), nullptr, nullptr);
  if (code < 0) return "无法作为音频打开：" + AvError(code);
  code = avformat_find_stream_info(m_format, nullptr);
  if (code < 0) return "无法读取其中的音频：" + AvError(code);
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (m_stream < 0) return "其中没有音频流";
  if (std::string error = OpenDecoder(); !error.empty()) return error;

  const AVStream* stream = m_format->streams[m_stream];
  // A length guessed from the bit rate is no announcement, and a lossy
  // file's counts its encoder's padding, which the decoder drops: such a
  // file is measured by decoding it once.
  m_lengthUnknown = stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 ||
                    m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE || IsLossy(m_codec->codec_id);
  if (!m_lengthUnknown) m_announced = av_rescale_q(stream->duration, stream->time_base, AVRational{1, kCdRate});
  if (IsLossy(m_codec->codec_id)) {
    warning = std::string(avcodec_get_name(m_codec->codec_id)) + "是有损格式：转换出的音轨保留它的损失";
  }
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  return m_packet != nullptr && m_frame != nullptr ? std::string() : "内存不足";
}

std::string FfmpegAudioSource::OpenDecoder() {
  const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  if (decoder == nullptr) return std::string("没有") + avcodec_get_name(parameters->codec_id) + "的解码器";
  m_codec = avcodec_alloc_context3(decoder);
  if (m_codec == nullptr || avcodec_parameters_to_context(m_codec, parameters) < 0) return "内存不足";
  // A damaged frame must fail rather than decode to noise of the right length.
  m_codec->err_recognition = AV_EF_CRCCHECK | AV_EF_EXPLODE;
  const int code = avcodec_open2(m_codec, decoder, nullptr);
  if (code < 0) return "无法启动解码器：" + AvError(code);
  return NotCdAudio(*m_codec);
}

bool FfmpegAudioSource::NextFrame() {
  for (;;) {
    int code = avcodec_receive_frame(m_codec, m_frame);
    if (code == 0) {
      m_frameUsed = 0;
      if (m_frame->sample_rate != kCdRate || m_frame->ch_layout.nb_channels != 2 ||
          m_frame->format != m_codec->sample_fmt) {
        m_failure = "音频格式在第" + std::to_string(m_delivered) + "个采样处改变";
        return false;
      }
      return true;
    }
    if (code == AVERROR_EOF) {
      m_ended = true;
      return false;
    }
    if (code != AVERROR(EAGAIN)) return Fail("解码失败", code);
    if (m_flushed) return Fail("解码失败", AVERROR_EOF);
    code = av_read_frame(m_format, m_packet);
    if (code == AVERROR_EOF) {
      m_flushed = true;
      code = avcodec_send_packet(m_codec, nullptr);
    } else if (code < 0) {
      return Fail("读取失败", code);
    } else {
      if (m_packet->stream_index == m_stream) code = avcodec_send_packet(m_codec, m_packet);
      av_packet_unref(m_packet);
    }
    if (code < 0) return Fail("解码失败", code);
  }
}

std::int64_t FfmpegAudioSource::Read(std::uint8_t* out, std::int64_t frames) {
  auto* samples = reinterpret_cast<std::int16_t*>(out);
  std::int64_t given = 0;
  while (given < frames && m_failure.empty() && !m_ended) {
    if (m_frameUsed >= m_frame->nb_samples && !NextFrame()) break;
    const int count = static_cast<int>(std::min<std::int64_t>(m_frame->nb_samples - m_frameUsed, frames - given));
    ConvertFrames(*m_frame, m_frameUsed, count, samples + given * 2);
    m_frameUsed += count;
    given += count;
  }
  m_delivered += given;
  return given;
}

// Plain 16-bit PCM (WAV, AIFF): the demuxer finds any sample by arithmetic,
// and each packet decodes on its own. Compressed audio would be decoded
// again from a frame or seek point before the sample.
bool FfmpegAudioSource::SeeksExactly() const {
  return m_codec->codec_id == AV_CODEC_ID_PCM_S16LE || m_codec->codec_id == AV_CODEC_ID_PCM_S16BE;
}

// Lands on the packet holding the sample, or one before it, and drops the
// samples up to it; the decoded frame's time stamp proves where it landed.
bool FfmpegAudioSource::SeekTo(std::int64_t frame) {
  if (!SeeksExactly()) return false;
  const AVStream* stream = m_format->streams[m_stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  const std::int64_t target = start + av_rescale_q(frame, AVRational{1, kCdRate}, stream->time_base);
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(m_codec);
  m_flushed = false;
  m_ended = false;
  m_failure.clear();
  m_delivered = frame;
  for (;;) {
    if (!NextFrame() || m_frame->pts == AV_NOPTS_VALUE) return false;
    const std::int64_t first = av_rescale_q(m_frame->pts - start, stream->time_base, AVRational{1, kCdRate});
    if (first > frame) return false;
    if (frame < first + m_frame->nb_samples) {
      m_frameUsed = static_cast<int>(frame - first);
      return true;
    }
  }
}

// The length of a file that does not announce it, by decoding it whole.
std::int64_t MeasuredLength(const std::string& path, std::string& error) {
  FfmpegAudioSource source;
  std::string warning;
  error = source.Open(path, warning);
  std::vector<std::uint8_t> piece(4096 * AudioSource::kFrameBytes);
  std::int64_t frames = 0;
  for (std::int64_t got = 1; error.empty() && got > 0;) {
    got = source.Read(piece.data(), 4096);
    frames += got;
  }
  if (error.empty()) error = source.Failure();
  return frames;
}

}  // namespace

OpenedSource OpenFfmpegSource(const std::string& path) {
  auto source = std::make_unique<FfmpegAudioSource>();
  OpenedSource opened;
  opened.error = source->Open(path, opened.warning);
  if (opened.error.empty() && source->LengthUnknown()) source->SetLength(MeasuredLength(path, opened.error));
  if (opened.error.empty()) opened.source = std::move(source);
  return opened;
}
