#include "images/ffmpeg_audio_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "images/ffmpeg_log.h"
#include "language/translated.h"
#include "platform/little_endian.h"

namespace {

static_assert(std::endian::native == std::endian::little, "sectors are handed out in the machine's byte order");

constexpr int kCdRate = 44100;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool IsLossy(AVCodecID id) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_LOSSY) != 0;
}

// WavPack is lossless unless its first block says hybrid: the lossy half of
// a hybrid pair, whose correction file FFmpeg does not read.
bool IsHybridWavPack(const std::string& path) {
  constexpr std::uint32_t kHybridFlag = 0x8;
  constexpr std::size_t kFlagsAt = 24;
  std::array<std::uint8_t, kFlagsAt + 4> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) ||
      std::memcmp(header.data(), "wvpk", 4) != 0) {
    return true;  // a header we cannot read promises nothing
  }
  return (GetLe32(header.data() + kFlagsAt) & kHybridFlag) != 0;
}

// Whether the stream drops information: a codec that can be either says
// which in its own header.
bool IsLossyStream(AVCodecID id, const std::string& path) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
  if (descriptor == nullptr || (descriptor->props & AV_CODEC_PROP_LOSSY) == 0) return false;
  if ((descriptor->props & AV_CODEC_PROP_LOSSLESS) == 0) return true;
  return id != AV_CODEC_ID_WAVPACK || IsHybridWavPack(path);
}

std::string DamageReason(int code) {
  std::string detail = TakeFfmpegError();
  if (detail.empty()) detail = AvError(code);
  return Substituted(code == AVERROR_INVALIDDATA ? Translated("AlbumImage", "数据损坏（%1）") : Translated("AlbumImage", "解码失败（%1）"), {detail});
}

// Why a decoder's output is not CD audio; empty when it is. Lossy codecs
// decode to floats and have no bit depth of their own.
std::string NotCdAudio(const AVCodecContext& codec) {
  if (codec.sample_rate != kCdRate || codec.ch_layout.nb_channels != 2) {
    return Substituted(Translated("AlbumImage", "不是CD音频：%1 Hz、%2声道（只接受44100 Hz立体声）"), {std::to_string(codec.sample_rate), std::to_string(codec.ch_layout.nb_channels)});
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
  return Substituted(Translated("AlbumImage", "不是CD音频：%1位采样（只接受16位）"), {std::to_string(bits)});
}

std::int16_t FromFloat(double value) {
  return static_cast<std::int16_t>(std::clamp(std::lrint(value * 32768.0), -32768L, 32767L));
}

// Writes a decoded frame as interleaved 16-bit pairs.
template <typename Sample, typename Convert>
void Interleave(const AVFrame& frame, bool planar, std::int16_t* out, Convert convert) {
  const auto* left = reinterpret_cast<const Sample*>(frame.extended_data[0]);
  const auto* right = planar ? reinterpret_cast<const Sample*>(frame.extended_data[1]) : left + 1;
  const int step = planar ? 1 : 2;
  for (int i = 0; i < frame.nb_samples; ++i) {
    *out++ = convert(left[i * step]);
    *out++ = convert(right[i * step]);
  }
}

void ConvertFrames(const AVFrame& frame, std::int16_t* out) {
  const auto format = static_cast<AVSampleFormat>(frame.format);
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16:
      Interleave<std::int16_t>(frame, planar, out, [](std::int16_t s) { return s; });
      break;
    case AV_SAMPLE_FMT_S32:  // 16-bit sources in the top half
      Interleave<std::int32_t>(frame, planar, out,
                               [](std::int32_t s) { return static_cast<std::int16_t>(s >> 16); });
      break;
    case AV_SAMPLE_FMT_FLT:
      Interleave<float>(frame, planar, out, [](float s) { return FromFloat(s); });
      break;
    default:
      Interleave<double>(frame, planar, out, [](double s) { return FromFloat(s); });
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
  std::int64_t Read(std::uint8_t* out, std::int64_t frames) override;
  const std::string& Failure() const override { return m_failure; }
  std::vector<AudioDamage> TakeDamage() override { return std::exchange(m_damage, {}); }
  bool SeeksExactly() const override;
  bool Seeks() const override;
  bool SeekTo(std::int64_t frame) override;
  // Where the last packet from about sample `from` on ends, demuxing only
  // (a header may understate the audio); -1 when none is found there.
  std::int64_t LastPacketEnd(std::int64_t from);

 private:
  std::int64_t ReadyFrames() const { return static_cast<std::int64_t>(m_ready.size() / 2); }
  // The sample a time stamp of the stream stands for; -1 for none.
  std::int64_t SampleAt(std::int64_t timestamp) const;
  std::string OpenDecoder();
  // Replaces m_ready with the samples of the next packet or packets, the
  // silence of damage before them included; false at the end or on failure.
  bool NextPacket();
  // Decodes one packet (nullptr: the decoder's last samples) onto m_ready;
  // a packet that fails part way adds nothing. Zero or the failure's code.
  int DecodePacket(const AVPacket* packet);
  // Places the damage or gap before a packet that starts at `at` (-1 when
  // unknown) and gives silence in its place.
  bool CloseGapBefore(std::int64_t at);
  bool AtEnd();
  bool Fail(const std::string& what, int code) {
    m_failure = Substituted(Translated("AlbumImage", "在第%1个采样处%2：%3"), {std::to_string(m_delivered), what, AvError(code)});
    return false;
  }

  AVFormatContext* m_format = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVPacket* m_packet = nullptr;
  AVFrame* m_frame = nullptr;
  int m_stream = -1;
  std::int64_t m_announced = 0;
  bool m_lengthUnknown = false;
  // Lossless packets follow one another sample for sample, so a time stamp
  // past the samples decoded tells of audio lost before it.
  bool m_stampsCount = false;

  std::vector<std::int16_t> m_ready;  // decoded, interleaved, not yet given out
  std::int64_t m_readyUsed = 0;       // samples of m_ready given out
  std::int64_t m_produced = 0;        // the file's samples decoded onto m_ready so far; -1 after a seek
  std::int64_t m_delivered = 0;
  std::int64_t m_lostFrom = -1;  // where undecodable packets began, until a good one places their end
  std::int64_t m_lostFrames = 0;  // their length by their own durations
  std::string m_lostReason;
  std::vector<AudioDamage> m_damage;
  bool m_ended = false;
  std::string m_failure;
};

std::string FfmpegAudioSource::Open(const std::string& path, std::string& warning) {
  CaptureFfmpegLog();
  int code = avformat_open_input(&m_format, path.c_str(), nullptr, nullptr);
  if (code < 0) return Substituted(Translated("AlbumImage", "无法作为音频打开：%1"), {AvError(code)});
  code = avformat_find_stream_info(m_format, nullptr);
  if (code < 0) return Substituted(Translated("AlbumImage", "无法读取其中的音频：%1"), {AvError(code)});
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (m_stream < 0) return Translated("AlbumImage", "其中没有音频流");
  if (std::string error = OpenDecoder(); !error.empty()) return error;

  const AVStream* stream = m_format->streams[m_stream];
  const bool lossy = IsLossyStream(m_codec->codec_id, path);
  m_stampsCount = !lossy;
  // A length guessed from the bit rate is no announcement, and a lossy
  // file's counts its encoder's padding, which the decoder drops: such a
  // file is measured by decoding it once.
  m_lengthUnknown = stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 ||
                    m_format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE || lossy;
  if (!m_lengthUnknown) m_announced = av_rescale_q(stream->duration, stream->time_base, AVRational{1, kCdRate});
  if (lossy) warning = Substituted(Translated("AlbumImage", "%1是有损格式：转换出的音轨保留它的损失"), {avcodec_get_name(m_codec->codec_id)});
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  return m_packet != nullptr && m_frame != nullptr ? std::string() : Translated("AlbumImage", "内存不足");
}

std::string FfmpegAudioSource::OpenDecoder() {
  const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  if (decoder == nullptr) return Substituted(Translated("AlbumImage", "没有%1的解码器"), {avcodec_get_name(parameters->codec_id)});
  m_codec = avcodec_alloc_context3(decoder);
  if (m_codec == nullptr || avcodec_parameters_to_context(m_codec, parameters) < 0) return Translated("AlbumImage", "内存不足");
  // A damaged frame must fail rather than decode to noise of the right length.
  m_codec->err_recognition = AV_EF_CRCCHECK | AV_EF_EXPLODE;
  const int code = avcodec_open2(m_codec, decoder, nullptr);
  if (code < 0) return Substituted(Translated("AlbumImage", "无法启动解码器：%1"), {AvError(code)});
  return NotCdAudio(*m_codec);
}

std::int64_t FfmpegAudioSource::SampleAt(std::int64_t timestamp) const {
  if (timestamp == AV_NOPTS_VALUE) return -1;
  const AVStream* stream = m_format->streams[m_stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  return av_rescale_q(timestamp - start, stream->time_base, AVRational{1, kCdRate});
}

int FfmpegAudioSource::DecodePacket(const AVPacket* packet) {
  const std::size_t before = m_ready.size();
  TakeFfmpegError();  // what was logged before this packet is not about it
  int code = avcodec_send_packet(m_codec, packet);
  while (code >= 0) {
    code = avcodec_receive_frame(m_codec, m_frame);
    if (code < 0) break;
    if (m_frame->sample_rate != kCdRate || m_frame->ch_layout.nb_channels != 2 ||
        m_frame->format != m_codec->sample_fmt) {
      code = AVERROR_INVALIDDATA;  // a format that changes is damage
      break;
    }
    const std::size_t at = m_ready.size();
    m_ready.resize(at + static_cast<std::size_t>(m_frame->nb_samples) * 2);
    ConvertFrames(*m_frame, m_ready.data() + at);
  }
  if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
    m_produced += (static_cast<std::int64_t>(m_ready.size() - before)) / 2;
    return 0;
  }
  // Samples decoded before a check at the packet's end failed are not to be trusted.
  m_ready.resize(before);
  return code;
}

bool FfmpegAudioSource::CloseGapBefore(std::int64_t at) {
  if (m_produced < 0) {  // the first packet after a seek tells where it landed
    if (at < 0) {
      m_failure = Translated("AlbumImage", "跳转后无法确定位置");
      return false;
    }
    m_produced = at;
  }
  std::int64_t end = m_produced;
  if (m_lostFrom >= 0) {
    end = m_stampsCount && at >= 0 ? at : m_lostFrom + m_lostFrames;
    if (end <= m_lostFrom) {
      m_failure = Substituted(Translated("AlbumImage", "在第%1个采样处%2，无法确定损坏的长度"), {std::to_string(m_lostFrom), m_lostReason});
      return false;
    }
    m_damage.push_back({m_lostFrom, end, m_lostReason});
    m_lostFrom = -1;
  } else if (m_stampsCount && at > m_produced) {
    end = at;
    m_damage.push_back({m_produced, end, Translated("AlbumImage", "缺少一段音频")});
  }
  m_ready.resize(m_ready.size() + static_cast<std::size_t>(end - m_produced) * 2, 0);
  m_produced = end;
  return true;
}

bool FfmpegAudioSource::AtEnd() {
  // Damage at the very end has no later packet to say how long it was.
  if (m_lostFrom >= 0) m_failure = Substituted(Translated("AlbumImage", "在第%1个采样处%2"), {std::to_string(m_lostFrom), m_lostReason});
  return false;
}

bool FfmpegAudioSource::NextPacket() {
  m_ready.clear();
  m_readyUsed = 0;
  while (m_ready.empty()) {
    if (m_ended) return AtEnd();
    int code = av_read_frame(m_format, m_packet);
    if (code == AVERROR_EOF) {
      m_ended = true;
      code = DecodePacket(nullptr);
      if (code < 0) return Fail(Translated("AlbumImage", "解码失败"), code);
      continue;
    }
    if (code < 0) return Fail(Translated("AlbumImage", "读取失败"), code);
    if (m_packet->stream_index != m_stream) {
      av_packet_unref(m_packet);
      continue;
    }
    const std::int64_t at = SampleAt(m_packet->pts);
    const std::int64_t frames = av_rescale_q(m_packet->duration, m_format->streams[m_stream]->time_base,
                                             AVRational{1, kCdRate});
    code = CloseGapBefore(at) ? DecodePacket(m_packet) : 0;
    av_packet_unref(m_packet);
    if (!m_failure.empty()) return false;
    if (code < 0) {
      if (m_lostFrom < 0) {
        m_lostFrom = m_produced;
        m_lostFrames = 0;
        m_lostReason = DamageReason(code);
      }
      m_lostFrames += frames;
    }
  }
  return true;
}

std::int64_t FfmpegAudioSource::Read(std::uint8_t* out, std::int64_t frames) {
  std::int64_t given = 0;
  while (given < frames && m_failure.empty()) {
    if (m_readyUsed >= ReadyFrames() && !NextPacket()) break;
    const std::int64_t count = std::min(ReadyFrames() - m_readyUsed, frames - given);
    std::memcpy(out + given * kFrameBytes, m_ready.data() + m_readyUsed * 2,
                static_cast<std::size_t>(count) * kFrameBytes);
    m_readyUsed += count;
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

// Lossless formats whose frames each decode on their own, with no state
// carried over from the frame before, and whose demuxers find a frame by
// its time: a frame decoded after a jump is the frame decoded in order.
bool FfmpegAudioSource::Seeks() const {
  switch (m_codec->codec_id) {
    case AV_CODEC_ID_APE:
    case AV_CODEC_ID_FLAC:
    case AV_CODEC_ID_WAVPACK:
    case AV_CODEC_ID_TTA:
      return m_stampsCount;  // a hybrid WavPack is lossy
    default:
      return SeeksExactly();
  }
}

// Lands on the packet holding the sample, or one before it, and drops the
// samples up to it; the packet's time stamp proves where it landed.
bool FfmpegAudioSource::SeekTo(std::int64_t frame) {
  if (!Seeks()) return false;
  const AVStream* stream = m_format->streams[m_stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  const std::int64_t target = start + av_rescale_q(frame, AVRational{1, kCdRate}, stream->time_base);
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
  avcodec_flush_buffers(m_codec);
  m_ended = false;
  m_failure.clear();
  m_lostFrom = -1;
  m_produced = -1;
  m_delivered = frame;
  do {
    if (!NextPacket()) return false;
  } while (m_produced <= frame);
  const std::int64_t first = m_produced - ReadyFrames();
  if (first > frame) return false;
  m_readyUsed = frame - first;
  return true;
}

std::int64_t FfmpegAudioSource::LastPacketEnd(std::int64_t from) {
  const AVStream* stream = m_format->streams[m_stream];
  const std::int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  const std::int64_t target = start + av_rescale_q(from, AVRational{1, kCdRate}, stream->time_base);
  if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0) return -1;
  std::int64_t end = -1;
  while (av_read_frame(m_format, m_packet) >= 0) {
    const std::int64_t at = SampleAt(m_packet->pts);
    if (m_packet->stream_index == m_stream && at >= 0) {
      end = std::max(end, at + av_rescale_q(m_packet->duration, stream->time_base, AVRational{1, kCdRate}));
    }
    av_packet_unref(m_packet);
  }
  return end;
}

// The samples of a file whose header does not tell them, by decoding it
// whole; stops at a failure it cannot step over.
void MeasureByDecoding(FfmpegAudioSource& source, MeasuredAudio& measured) {
  std::vector<std::uint8_t> piece(4096 * AudioSource::kFrameBytes);
  for (std::int64_t got = 1; got > 0;) {
    got = source.Read(piece.data(), 4096);
    measured.frames += got;
  }
  measured.problem = source.Failure();
}

}  // namespace

OpenedSource OpenFfmpegSource(const std::string& path) {
  auto source = std::make_unique<FfmpegAudioSource>();
  OpenedSource opened;
  opened.error = source->Open(path, opened.warning);
  if (opened.error.empty()) opened.source = std::move(source);
  return opened;
}

MeasuredAudio MeasureFfmpegFile(const std::string& path) {
  FfmpegAudioSource source;
  MeasuredAudio measured;
  measured.error = source.Open(path, measured.warning);
  if (!measured.error.empty()) return measured;
  measured.seeksExactly = source.SeeksExactly();
  if (source.LengthUnknown()) {
    MeasureByDecoding(source, measured);
  } else {
    // A header's length is a hint: audio may go on past it.
    measured.frames = std::max(source.AnnouncedFrames(), source.LastPacketEnd(source.AnnouncedFrames()));
  }
  return measured;
}
