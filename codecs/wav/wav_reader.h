#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/wav/wave_format.h"

// Reads the PCM audio of a RIFF/WAVE file as its header describes it: any
// format chunk size (the rip worker writes 18 bytes), plain or extensible
// integer PCM of 8, 16, 24 or 32 bits, 1 to 8 channels. Both encoders read
// the rip's temporary files through it.
class CWavReader {
 public:
  enum class OpenResult { Opened, CannotOpen, BadFormat };

  CWavReader() = default;
  ~CWavReader() { Close(); }
  CWavReader(const CWavReader&) = delete;
  CWavReader& operator=(const CWavReader&) = delete;

  OpenResult Open(const std::string& path);
  void Close();

  unsigned GetChannels() const { return m_nChannels; }
  unsigned GetBitsPerSample() const { return m_nBitsPerSample; }
  unsigned GetSampleRate() const { return m_nSampleRate; }
  // Whole frames present in the file, which may be fewer than the header
  // promises when the file was cut short.
  std::uint64_t GetTotalFrames() const { return m_nTotalFrames; }

  // The format record of the audio: plain PCM with the file's channels,
  // rate and width.
  WaveFormatEx GetFormat() const;

  // Reads up to maxFrames frames as interleaved signed samples at their own
  // width (8-bit samples centred on 0); returns the number of frames read,
  // 0 at the end of the audio, -1 on a read error.
  long ReadFrames(std::int32_t* samples, std::size_t maxFrames);
  // Reads up to maxFrames frames as the file stores them, into bytes that
  // hold maxFrames * GetFormat().nBlockAlign; returns as ReadFrames does.
  long ReadStoredFrames(unsigned char* bytes, std::size_t maxFrames);

 private:
  bool ReadHeader();
  bool ParseFormat(std::uint32_t chunkSize);
  bool Skip(std::uint32_t chunkSize);
  bool ReadExactly(void* buffer, std::size_t size);

  int m_fd = -1;
  unsigned m_nChannels = 0;
  unsigned m_nBitsPerSample = 0;
  unsigned m_nSampleRate = 0;
  unsigned m_nBlockAlign = 0;
  std::uint64_t m_nTotalFrames = 0;
  std::uint64_t m_nFramesLeft = 0;
  std::vector<unsigned char> m_buffer;
};
