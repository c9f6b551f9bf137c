/*
 * Encodes one WAV file to MP3 through LAME, driven step by step by its caller. Settings are
 * collected first, Detect opens the files and prepares LAME, and each ProcessFrame then reads,
 * encodes and writes one frame of input until the input runs dry and Finish completes the file.
 * m_nState guards this order, and errors met while detecting or encoding park it in the failed
 * state. Close gives up the files, End also the LAME coder.
 */
#include "codecs/mp3encode/lame_coder.h"

#include <mutex>

#include "codecs/mp3encode/mp3encode.h"

namespace {

constexpr int kDefaultBitrate = 128;
constexpr int kLowestBitrate = 8;
constexpr int kHighestBitrate = 320;
constexpr std::size_t kOutputBufferBytes = 1 << 16;
constexpr unsigned kMaxChannels = 2;

// LAME fills tables that every coder of the process reads when it sets up a
// coder; two set-ups at once must not write them together.
std::mutex g_lameSetUpLock;

// LAME's own bound for the MP3 bytes one call can give.
std::size_t Mp3BufferBytes(std::size_t samples) { return samples + samples / 4 + 7200; }

}  // namespace

CLameCoder::~CLameCoder() {
  Close();
  End();
}

// Releases an earlier track first, so a coder can be reused without an explicit End. The state is
// set last because End leaves it idle.
int CLameCoder::Initialize() {
  Close();
  End();
  m_strInput.clear();
  m_strOutput.clear();
  m_nBitrate = kDefaultBitrate;
  m_nFramesDone = m_nTotalFrames = 0;
  m_nState = MPGE_STATE_CONFIGURING;
  return MPGE_OK;
}

// A refused setting returns its error without changing the state, so the caller can try another
// value.
int CLameCoder::SetConfigure(int code, int value, const void* pointer) {
  if (m_nState != MPGE_STATE_CONFIGURING) return MPGE_ERR_WRONG_STATE;
  switch (code) {
    case MPGE_CONFIG_INPUT_FILE:
    case MPGE_CONFIG_OUTPUT_FILE:
      if (pointer == nullptr) return MPGE_ERR_BAD_VALUE;
      (code == MPGE_CONFIG_INPUT_FILE ? m_strInput : m_strOutput) = static_cast<const char*>(pointer);
      return MPGE_OK;
    case MPGE_CONFIG_BITRATE:
      if (value < kLowestBitrate || value > kHighestBitrate) return MPGE_ERR_BAD_VALUE;
      m_nBitrate = value;
      return MPGE_OK;
    default:
      return MPGE_ERR_UNKNOWN_CODE;
  }
}

// The output is opened last because "wb" empties an existing file: a bad input or a setting LAME
// refuses leaves that file as it was. On failure, whatever was already opened stays with the
// object until Close or End.
int CLameCoder::Detect() {
  if (m_nState != MPGE_STATE_CONFIGURING) return MPGE_ERR_WRONG_STATE;
  if (m_strInput.empty() || m_strOutput.empty()) return Fail(MPGE_ERR_BAD_VALUE);
  switch (m_input.Open(m_strInput)) {
    case CWavReader::OpenResult::CannotOpen:
      return Fail(MPGE_ERR_INPUT_OPEN);
    case CWavReader::OpenResult::BadFormat:
      return Fail(MPGE_ERR_INPUT_FORMAT);
    case CWavReader::OpenResult::Opened:
      break;
  }
  if (m_input.GetChannels() > kMaxChannels) return Fail(MPGE_ERR_INPUT_FORMAT);
  if (const int result = SetUpLame(); result != MPGE_OK) return Fail(result);
  m_pOutput = std::fopen(m_strOutput.c_str(), "wb");
  if (m_pOutput == nullptr) return Fail(MPGE_ERR_OUTPUT_OPEN);
  std::setvbuf(m_pOutput, nullptr, _IOFBF, kOutputBufferBytes);
  m_nState = MPGE_STATE_READY;
  return MPGE_OK;
}

// The settings that make LAME write what its command-line encoder writes
// for `-b <bitrate> --resample <input rate>`.
int CLameCoder::SetUpLame() {
  const std::lock_guard lock(g_lameSetUpLock);
  // Stored in the member at once, so that End frees it even when a later step here fails.
  m_pLame = lame_init();
  if (m_pLame == nullptr) return MPGE_ERR_OUT_OF_MEMORY;
  const auto rate = static_cast<int>(m_input.GetSampleRate());
  lame_set_num_channels(m_pLame, static_cast<int>(m_input.GetChannels()));
  lame_set_in_samplerate(m_pLame, rate);
  lame_set_out_samplerate(m_pLame, rate);
  lame_set_num_samples(m_pLame, static_cast<unsigned long>(m_input.GetTotalFrames()));
  lame_set_brate(m_pLame, m_nBitrate);
  lame_set_findReplayGain(m_pLame, 1);
  // The caller writes its own tag after the audio.
  lame_set_write_id3tag_automatic(m_pLame, 0);
  if (lame_init_params(m_pLame) < 0) return MPGE_ERR_ENCODER_SETTINGS;
  // LAME moves a bitrate the format cannot carry to a neighbouring one.
  if (lame_get_brate(m_pLame) != m_nBitrate || lame_get_out_samplerate(m_pLame) != rate) {
    return MPGE_ERR_ENCODER_SETTINGS;
  }
  const auto frameSamples = static_cast<std::uint64_t>(lame_get_framesize(m_pLame));
  // Rounds up so that a partial last frame counts: 2305 samples at 1152 per frame give 3456 / 1152
  // = 3.
  m_nTotalFrames = static_cast<std::uint32_t>((m_input.GetTotalFrames() + frameSamples - 1) / frameSamples);
  return MPGE_OK;
}

// The frame count can be read in every state. The other values come from the set-up LAME coder, so
// they stay readable after Close but not after End.
int CLameCoder::GetConfigure(int code, std::uint32_t* result) const {
  if (result == nullptr) return MPGE_ERR_BAD_VALUE;
  if (code == MPGE_CONFIG_FRAME_COUNT) {
    *result = m_nFramesDone;
    return MPGE_OK;
  }
  if (code != MPGE_CONFIG_OUT_FREQUENCY && code != MPGE_CONFIG_FRAME_SAMPLES && code != MPGE_CONFIG_TOTAL_FRAMES) {
    return MPGE_ERR_UNKNOWN_CODE;
  }
  if (m_pLame == nullptr || m_nState == MPGE_STATE_CONFIGURING) return MPGE_ERR_WRONG_STATE;
  switch (code) {
    case MPGE_CONFIG_OUT_FREQUENCY:
      *result = static_cast<std::uint32_t>(lame_get_out_samplerate(m_pLame));
      break;
    case MPGE_CONFIG_FRAME_SAMPLES:
      *result = static_cast<std::uint32_t>(lame_get_framesize(m_pLame));
      break;
    default:
      *result = m_nTotalFrames;
  }
  return MPGE_OK;
}

// Once finished, repeated calls just report the end again. A failed or closed coder is refused.
int CLameCoder::ProcessFrame() {
  if (m_nState == MPGE_STATE_FINISHED) return MPGE_FRAME_END;
  if (m_nState != MPGE_STATE_READY && m_nState != MPGE_STATE_ENCODING) return MPGE_ERR_WRONG_STATE;
  m_nState = MPGE_STATE_ENCODING;
  const auto frameSamples = static_cast<std::size_t>(lame_get_framesize(m_pLame));
  const long samples = ReadFrame(frameSamples);
  if (samples < 0) return Fail(MPGE_ERR_INPUT_READ);
  // No samples left means the end of the input, not an error.
  if (samples == 0) return Finish();
  m_mp3.resize(Mp3BufferBytes(static_cast<std::size_t>(samples)));
  const int bytes = lame_encode_buffer_int(m_pLame, m_left.data(), m_right.data(), static_cast<int>(samples),
                                           m_mp3.data(), static_cast<int>(m_mp3.size()));
  if (bytes < 0) return Fail(MPGE_ERR_ENCODE);
  if (!WriteOutput(m_mp3.data(), static_cast<std::size_t>(bytes))) return Fail(MPGE_ERR_OUTPUT_WRITE);
  // Counts frames of input taken in. LAME buffers internally, so this call may have written no
  // bytes at all, which WriteOutput accepts.
  ++m_nFramesDone;
  return MPGE_FRAME_MORE;
}

// Flushes the last frames, puts the final info frame over the blank one the
// file starts with, and makes sure every byte reached the file.
int CLameCoder::Finish() {
  m_mp3.resize(Mp3BufferBytes(0));
  const int bytes = lame_encode_flush(m_pLame, m_mp3.data(), static_cast<int>(m_mp3.size()));
  if (bytes < 0) return Fail(MPGE_ERR_ENCODE);
  // The order matters: the flushed audio must be appended before the info frame is fetched and
  // written at the start. The fflush brings out write errors still hidden in the stdio buffer, so
  // that the end is not reported too early.
  if (!WriteOutput(m_mp3.data(), static_cast<std::size_t>(bytes)) || !WriteInfoFrame() ||
      std::fflush(m_pOutput) != 0) {
    return Fail(MPGE_ERR_OUTPUT_WRITE);
  }
  m_nState = MPGE_STATE_FINISHED;
  return MPGE_FRAME_END;
}

// Reads the next frame's samples into one array per channel, each moved to
// the top of an int as LAME's int input wants; mono feeds both.
long CLameCoder::ReadFrame(std::size_t frameSamples) {
  const unsigned channels = m_input.GetChannels();
  m_samples.resize(frameSamples * channels);
  const long frames = m_input.ReadFrames(m_samples.data(), frameSamples);
  if (frames < 0) return frames;
  // 16-bit samples shift by 16, so 1 becomes 65536; 32-bit ones stay as they are. The shift below
  // is done unsigned to keep negative samples well defined.
  const unsigned shift = 32 - m_input.GetBitsPerSample();
  const auto count = static_cast<std::size_t>(frames);
  m_left.resize(count);
  m_right.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    m_left[i] = static_cast<int>(static_cast<std::uint32_t>(m_samples[i * channels]) << shift);
    // The last channel of the frame: index i again for mono, the second sample of the pair for
    // stereo.
    m_right[i] = static_cast<int>(static_cast<std::uint32_t>(m_samples[i * channels + channels - 1]) << shift);
  }
  return frames;
}

bool CLameCoder::WriteOutput(const unsigned char* bytes, std::size_t size) {
  return std::fwrite(bytes, 1, size, m_pOutput) == size;
}

// Reuses m_mp3, which Finish has sized. A size of 0 means LAME has no info frame to give, which is
// fine; a size above the buffer's means it did not fit, so nothing is written. The position
// returns to the end of the file afterwards.
bool CLameCoder::WriteInfoFrame() {
  const std::size_t size = lame_get_lametag_frame(m_pLame, m_mp3.data(), m_mp3.size());
  if (size == 0) return true;
  return size <= m_mp3.size() && std::fseek(m_pOutput, 0, SEEK_SET) == 0 && WriteOutput(m_mp3.data(), size) &&
         std::fseek(m_pOutput, 0, SEEK_END) == 0;
}

int CLameCoder::Fail(int error) {
  m_nState = MPGE_STATE_FAILED;
  return error;
}

// fclose writes out what is still buffered, so its failure means lost output and is reported. The
// pointer is cleared either way, as the stream is gone, which makes a second Close harmless. An
// idle coder stays idle.
int CLameCoder::Close() {
  m_input.Close();
  bool closed = true;
  if (m_pOutput != nullptr) closed = std::fclose(m_pOutput) == 0;
  m_pOutput = nullptr;
  if (m_nState != MPGE_STATE_IDLE) m_nState = MPGE_STATE_CLOSED;
  return closed ? MPGE_OK : MPGE_ERR_OUTPUT_WRITE;
}

// Drops the result of Close, so a caller who needs to know whether the output closed properly must
// call Close beforehand.
int CLameCoder::End() {
  Close();
  if (m_pLame != nullptr) lame_close(m_pLame);
  m_pLame = nullptr;
  m_nState = MPGE_STATE_IDLE;
  return MPGE_OK;
}
