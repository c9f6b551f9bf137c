#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "codecs/apecompress/ape_compress_api.h"
#include "codecs/apecompress/frame_data_writer.h"
#include "codecs/apecompress/frame_encoder.h"
#include "codecs/apecompress/nn_filter.h"

// A Monkey's Audio (file version 3990) encoder writing one file: Start,
// AddData any number of times in pieces of any size, Finish. It holds at
// most one frame of PCM. Results are ApeCompressResult values.
class CApeCompressor {
 public:
  explicit CApeCompressor(NNFilterPath path = FastestNNFilterPath());
  ~CApeCompressor();
  CApeCompressor(const CApeCompressor&) = delete;
  CApeCompressor& operator=(const CApeCompressor&) = delete;

  // Creates `path` for at most `maxAudioBytes` bytes of 16-bit stereo PCM.
  int Start(const char* path, const WaveFormatEx& format, std::int64_t maxAudioBytes, int level);
  int AddData(const std::uint8_t* data, std::size_t bytes);
  // Codes the rest (a trailing partial block is dropped) and completes the
  // file's header, seek table and MD5. A stream without audio is refused.
  int Finish();

 private:
  enum class State { Idle, Started, Finished, Failed };

  int OpenFile(const char* path);
  int EncodeFrame(std::uint32_t blocks);
  int WriteHeaders();
  int Fail(int result);
  void CloseFile();

  NNFilterPath m_path;
  State m_state = State::Idle;
  std::FILE* m_file = nullptr;
  std::unique_ptr<CFrameEncoder> m_frameEncoder;
  std::unique_ptr<CFrameDataWriter> m_writer;
  int m_level = 0;
  std::uint32_t m_sampleRate = 0;
  std::uint32_t m_blocksPerFrame = 0;
  std::uint64_t m_bytesLeft = 0;
  std::vector<std::uint8_t> m_pcm;
  // One entry per frame the announced size allows; unused ones stay 0.
  std::vector<std::uint32_t> m_seekTable;
  std::uint32_t m_frameDataOffset = 0;
  std::uint32_t m_frames = 0;
  std::uint32_t m_lastFrameBlocks = 0;
};
