#pragma once

#include <cstdint>
#include <vector>

#include "codecs/apecompress/nn_filter.h"
#include "codecs/apecompress/nn_filter_cascade.h"
#include "codecs/apecompress/predictor.h"
#include "codecs/apecompress/range_coder.h"
#include "codecs/apecompress/residual_coder.h"

// Frame flags, set as the reference encoder sets them. Decoders act only on
// both silence bits together and on the pseudo-stereo bit.
enum FrameFlag : std::uint32_t {
  FRAME_RIGHT_SILENT = 1,
  FRAME_LEFT_SILENT = 2,
  FRAME_PSEUDO_STEREO = 4,  // left == right throughout
};

// Encodes one self-contained frame of 16-bit stereo PCM into its logical
// bytes: CRC word, optional flags word, range-coded residuals.
class CFrameEncoder {
 public:
  CFrameEncoder(int level, NNFilterPath path);
  CFrameEncoder(const CFrameEncoder&) = delete;
  CFrameEncoder& operator=(const CFrameEncoder&) = delete;

  // `pcm` holds `blocks` interleaved little-endian left/right samples. The
  // result stays valid until the next call.
  const std::vector<std::uint8_t>& EncodeFrame(const std::uint8_t* pcm, std::uint32_t blocks);

 private:
  // Everything one coded channel carries through a frame.
  struct Channel {
    Channel(int level, NNFilterPath path, CRangeCoder& rangeCoder)
        : filters(level, path), coder(rangeCoder) {}
    void Reset();
    void Encode(std::int32_t sample, std::int32_t crossSample) {
      coder.Encode(filters.Compress(predictor.Compress(sample, crossSample)));
    }

    CPredictor predictor;
    CNNFilterCascade filters;
    CResidualCoder coder;
  };

  void AppendBigEndian(std::uint32_t word);
  void EncodeStereo(const std::uint8_t* pcm, std::uint32_t blocks);
  void EncodePseudoStereo(const std::uint8_t* pcm, std::uint32_t blocks);

  std::vector<std::uint8_t> m_bytes;
  CRangeCoder m_rangeCoder;
  // X = right - left is coded first, then Y, the mid value.
  Channel m_x;
  Channel m_y;
};

// The flags a frame of `blocks` stereo blocks gets.
std::uint32_t FrameFlags(const std::uint8_t* pcm, std::uint32_t blocks);
