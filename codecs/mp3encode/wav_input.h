#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A RIFF WAVE file of integer PCM, read frame by frame as 32-bit samples
// (each sample scaled to the full range of int, as LAME's int input wants).
class CWavInput {
 public:
  enum class OpenResult { Opened, CannotOpen, BadFormat };

  CWavInput() = default;
  ~CWavInput();
  CWavInput(const CWavInput&) = delete;
  CWavInput& operator=(const CWavInput&) = delete;

  OpenResult Open(const std::string& path);
  void Close();

  int Channels() const { return m_nChannels; }
  int SampleRate() const { return m_nSampleRate; }
  // Sample frames the header announces.
  std::uint64_t FrameCount() const { return m_nDataBytes / m_nBlockAlign; }

  // Reads up to maxFrames sample frames into one array per channel; the
  // number read, 0 at the end of the data, -1 on a read error. A file
  // shorter than its header ends where the file ends.
  long Read(std::size_t maxFrames, std::vector<int>& left, std::vector<int>& right);

 private:
  bool ReadHeader();
  bool ReadFormat(std::uint32_t chunkSize);
  bool Skip(std::uint32_t chunkSize);
  void Unpack(std::size_t frames, std::vector<int>& left, std::vector<int>& right) const;
  int SampleAt(const std::uint8_t* at) const;

  std::FILE* m_pFile = nullptr;
  int m_nChannels = 0;
  int m_nSampleRate = 0;
  int m_nBytesPerSample = 0;
  std::uint32_t m_nBlockAlign = 1;
  std::uint64_t m_nDataBytes = 0;
  std::uint64_t m_nDataLeft = 0;
  std::vector<std::uint8_t> m_buffer;
};
