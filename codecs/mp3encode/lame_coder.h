#pragma once

#include <lame.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/wav/wav_reader.h"

// One coder of the module: a WAV file in, an MP3 file out, one MP3 frame of
// input per step. Results and states are the module's MPGE_ values. Coders
// share nothing, so different ones may work on different threads at once.
class CLameCoder {
 public:
  CLameCoder() = default;
  ~CLameCoder();
  CLameCoder(const CLameCoder&) = delete;
  CLameCoder& operator=(const CLameCoder&) = delete;

  int Initialize();
  int SetConfigure(int code, int value, const void* pointer);
  int Detect();
  int GetConfigure(int code, std::uint32_t* result) const;
  int ProcessFrame();
  int Close();
  int End();
  int State() const { return m_nState; }

 private:
  int SetUpLame();
  int Fail(int error);
  int Finish();
  bool WriteOutput(const unsigned char* bytes, std::size_t size);
  bool WriteInfoFrame();
  long ReadFrame(std::size_t frameSamples);

  int m_nState = 0;
  std::string m_strInput;
  std::string m_strOutput;
  int m_nBitrate = 0;
  CWavReader m_input;
  std::FILE* m_pOutput = nullptr;
  lame_global_flags* m_pLame = nullptr;
  std::uint32_t m_nFramesDone = 0;
  std::uint32_t m_nTotalFrames = 0;
  std::vector<std::int32_t> m_samples;
  std::vector<int> m_left;
  std::vector<int> m_right;
  std::vector<unsigned char> m_mp3;
};
