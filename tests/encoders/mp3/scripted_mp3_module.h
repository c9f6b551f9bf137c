#pragma once

#include <cstdint>

// What the scripted stand-in for the MP3 encoder module answers, and what it
// saw. The test reaches it through the module's ScriptedMp3Module().
struct Mp3ModuleScript {
  // Answers.
  int setResults[5] = {};  // setConfigure's result for codes 1 to 4
  int detectResult = 0;
  int frames = 0;       // processFrame answers 0 this often, then lastResult; the frame total
  int lastResult = 1;
  int closeResult = 0;
  std::uint32_t outFrequency = 44100;
  std::uint32_t frameSamples = 1152;
  // Seen.
  char calls[512] = {};  // one letter per call: I S D G F C E
  char input[512] = {};
  char output[512] = {};
  int bitrate = 0;
  bool inputExisted = false;
  int framesDone = 0;
};

extern "C" Mp3ModuleScript* ScriptedMp3Module();
