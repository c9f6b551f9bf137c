#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads the PCM audio of a RIFF/WAVE file as its header describes it: any
// format chunk size (the rip worker writes 18 bytes), integer PCM of 8, 16 or
// 24 bits, 1 to 8 channels.
class CWavReader {
 public:
  CWavReader() = default;
  ~CWavReader();
  CWavReader(const CWavReader&) = delete;
  CWavReader& operator=(const CWavReader&) = delete;

  // False when the file cannot be opened or is not a WAV file we can read.
  bool Open(const std::string& path);

  unsigned GetChannels() const { return m_nChannels; }
  unsigned GetBitsPerSample() const { return m_nBitsPerSample; }
  unsigned GetSampleRate() const { return m_nSampleRate; }
  // Whole frames present in the file, which may be fewer than the header
  // promises when the file was cut short.
  std::uint64_t GetTotalFrames() const { return m_nTotalFrames; }

  // Reads up to maxFrames frames as interleaved signed samples; returns the
  // number of frames read, 0 at the end of the audio, -1 on a read error.
  long ReadFrames(std::int32_t* samples, std::size_t maxFrames);

 private:
  bool ReadHeader();
  bool ParseFormat(std::uint32_t chunkSize);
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
