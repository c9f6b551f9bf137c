/*
 * Makes audio files from PCM held in memory and turns them back into PCM, mostly by running flac
 * or ffmpeg through the shell. The encoders that use a tool write a temporary file beside the
 * target, convert it and delete it; a command that fails throws, so a test cannot go on with a
 * missing file. Two helpers patch the bytes of a finished file instead.
 */
#include "tests/images/image_files.h"

#include <cstdio>
#include <stdexcept>

#include "codecs/apecompress/ape_compressor.h"
#include "platform/little_endian.h"

namespace {

void Run(const std::string& command) {
  // Starting at -1 makes a status that is never set count as failure.
  int status = -1;
  RunCommand(command, &status);
  if (status != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

void WriteRawAsFlac(const std::string& path, const Bytes& pcm, int rate, int bits, int channels) {
  const std::string raw = path + ".raw";
  WriteFileBytes(raw, pcm);
  // Raw PCM has no header, so its whole shape must be given here and must match the bytes.
  Run("flac -s -f --force-raw-format --endian=little --sign=signed --channels=" + std::to_string(channels) +
      " --bps=" + std::to_string(bits) + " --sample-rate=" + std::to_string(rate) + " -o " + ShellQuote(path) + " " +
      ShellQuote(raw));
  std::remove(raw.c_str());
}

void WriteFlacFile(const std::string& path, const Bytes& pcm, const std::string& extraArguments) {
  const std::string wav = path + ".wav";
  WriteCdWavFile(wav, pcm);
  // extraArguments goes in unquoted so it can hold several options; callers quote any path within
  // it.
  Run("flac -s -f " + extraArguments + " -o " + ShellQuote(path) + " " + ShellQuote(wav));
  std::remove(wav.c_str());
}

void SetFlacTotalSamples(const std::string& path, std::uint64_t samples) {
  // "fLaC", the block header, then STREAMINFO: the count is the low 36 bits
  // of its big-endian bytes 10 to 17.
  constexpr std::size_t kCountBytes = 8 + 10;
  Bytes flac = ReadFileBytes(path);
  std::uint64_t field = 0;
  for (std::size_t i = 0; i < 8; ++i) field = field << 8 | flac.at(kCountBytes + i);
  // The upper 28 bits hold rate, channels and depth and are kept; samples must be below 2^36 or it
  // would spill into them.
  field = (field & ~((std::uint64_t{1} << 36) - 1)) | samples;
  // Stores the lowest byte last, as big-endian needs; at() above has already proved these indexes
  // in range.
  for (std::size_t i = 8; i-- > 0; field >>= 8) flac[kCountBytes + i] = static_cast<std::uint8_t>(field);
  WriteFileBytes(path, flac);
}

void WriteWithFfmpeg(const std::string& path, const Bytes& pcm) {
  const std::string wav = path + ".wav";
  WriteCdWavFile(wav, pcm);
  Run("ffmpeg -nostdin -v error -y -i " + ShellQuote(wav) + " " + ShellQuote(path));
  std::remove(wav.c_str());
}

void WriteApeFile(const std::string& path, const Bytes& pcm) {
  // The derived fields must agree: 2 channels of 16 bits make 4-byte frames, and 44100 * 4 =
  // 176400 bytes a second.
  const WaveFormatEx cdFormat{1, 2, 44100, 176400, 4, 16, 0};
  CApeCompressor compressor;
  if (compressor.Start(path.c_str(), cdFormat, static_cast<std::int64_t>(pcm.size()), 2000) != APE_COMPRESS_SUCCESS ||
      compressor.AddData(pcm.data(), pcm.size()) != APE_COMPRESS_SUCCESS ||
      compressor.Finish() != APE_COMPRESS_SUCCESS) {
    throw std::runtime_error("cannot compress " + path);
  }
}

void AppendApeTagItem(const std::string& path, const std::string& key, const std::string& value) {
  Bytes item(8);
  PutLe32(item.data(), static_cast<std::uint32_t>(value.size()));
  item.insert(item.end(), key.begin(), key.end());
  item.push_back(0);
  item.insert(item.end(), value.begin(), value.end());
  Bytes footer(32, 0);
  const char preamble[] = "APETAGEX";
  std::copy(preamble, preamble + 8, footer.begin());
  PutLe32(footer.data() + 8, 2000);
  // The size counts item and footer: an 8-letter key with a 100-byte value gives 117 + 32 = 149.
  PutLe32(footer.data() + 12, static_cast<std::uint32_t>(item.size() + footer.size()));
  PutLe32(footer.data() + 16, 1);
  Bytes file = ReadFileBytes(path);
  file.insert(file.end(), item.begin(), item.end());
  file.insert(file.end(), footer.begin(), footer.end());
  WriteFileBytes(path, file);
}

Bytes DecodeWithFfmpeg(const std::string& path) {
  const std::string raw = path + ".decoded.raw";
  Run("ffmpeg -nostdin -v error -y -i " + ShellQuote(path) + " -f s16le -acodec pcm_s16le " + ShellQuote(raw));
  Bytes pcm = ReadFileBytes(raw);
  std::remove(raw.c_str());
  return pcm;
}

Bytes Stretch(const Bytes& pcm, std::size_t fromFrame, std::size_t toFrame) {
  // Needs fromFrame <= toFrame <= the frames in pcm, as nothing is checked; frames 588 to 1176 are
  // bytes 2352 to 4704.
  return Bytes(pcm.begin() + static_cast<std::ptrdiff_t>(fromFrame * kFrameBytes),
               pcm.begin() + static_cast<std::ptrdiff_t>(toFrame * kFrameBytes));
}
