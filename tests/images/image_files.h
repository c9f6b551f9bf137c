#pragma once

#include <string>

#include "tests/fixtures/test_files.h"

// Album image files made from known PCM (16-bit stereo at 44.1 kHz unless
// told otherwise) by outside tools or our own compressor.

constexpr std::size_t kSectorFrameCount = 588;
constexpr std::size_t kFrameBytes = 4;

// Encoded by Debian's flac; extraArguments go on its command line.
void WriteFlacFile(const std::string& path, const Bytes& pcm, const std::string& extraArguments = {});
// Raw PCM of other shapes encoded by flac: another rate, depth or channel count.
void WriteRawAsFlac(const std::string& path, const Bytes& pcm, int rate, int bits, int channels);
// Rewrites the sample count of a FLAC file's STREAMINFO, leaving its frames.
void SetFlacTotalSamples(const std::string& path, std::uint64_t samples);
// Encoded by ffmpeg in the format its extension names (.tta, .wv).
void WriteWithFfmpeg(const std::string& path, const Bytes& pcm);
// Compressed by our APE compressor at level 2000.
void WriteApeFile(const std::string& path, const Bytes& pcm);
// Appends an APEv2 tag (footer only) of one text item.
void AppendApeTagItem(const std::string& path, const std::string& key, const std::string& value);

// The PCM of an audio file, decoded by ffmpeg to 16-bit stereo.
Bytes DecodeWithFfmpeg(const std::string& path);

// Bytes [fromFrame, toFrame) of stereo PCM.
Bytes Stretch(const Bytes& pcm, std::size_t fromFrame, std::size_t toFrame);
