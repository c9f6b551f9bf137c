#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "images/audio_source.h"

// One file of an image and how to decode it.
struct ImageFile {
  std::string path;
  enum class Kind { Decoded, RawLittleEndian, RawBigEndian } kind = Kind::Decoded;
};

OpenedSource OpenImageFile(const ImageFile& file);
// Opens the file once to find how many samples it holds.
MeasuredAudio MeasureImageFile(const ImageFile& file);

// An image's files played one after another as one stream of samples,
// decoded forward with one file open at a time, a compressed one a little
// ahead of the reads on a thread of its own: reading on from where the
// last read ended costs nothing extra. A file that seeks exactly (raw
// audio) jumps either way; one that seeks by frame (lossless formats)
// jumps back, and forward past more than a frame or two; in any other, a
// jump forward decodes and drops the samples between, a jump back reopens
// the file. A file that ends
// before its announced length, or that fails to decode, cannot give the
// samples from there to its announced end; they are never asked of it
// twice. Damage a source steps over spoils only the samples it covers.
class ImageStream {
 public:
  // fileFrames: the announced length of each file, in samples;
  // everyFileSeeks: each file's source seeks exactly (AudioSource).
  ImageStream(std::vector<ImageFile> files, const std::vector<std::int64_t>& fileFrames, bool everyFileSeeks);

  // Fills out with the samples [from, from + frames) of the stream, silence
  // past its end. False, with out undefined, when any of them cannot be had.
  bool ReadAt(std::int64_t from, std::uint8_t* out, std::int64_t frames);

  // What went wrong so far, one text per fault.
  const std::vector<std::string>& Problems() const { return m_problems; }

  // The file's samples from its sample `sample` to its end cannot be had.
  void MarkBadFrom(std::size_t file, std::int64_t sample, const std::string& why);

  // True when a jump anywhere costs no decoding: every file seeks exactly.
  bool SeeksExactly() const { return m_everyFileSeeks; }

  // A stream of the same files with decoders of its own, for reading
  // another part of the image at the same time; it knows the damage and
  // the failures found so far, and tells only what it finds itself.
  ImageStream AnotherReader() const;

 private:
  std::int64_t FileEnd(std::size_t file) const { return m_fileStarts[file] + m_fileFrames[file]; }
  std::size_t FileAt(std::int64_t sample) const;
  bool KnownBad(std::int64_t from, std::int64_t to) const;
  // Opens, seeks or winds the decoder so that it gives `sample` next.
  bool MoveTo(std::size_t file, std::int64_t sample);
  bool WorthSeeking(std::int64_t sample) const;
  // Opens the file afresh at its first sample.
  bool Open(std::size_t file);
  // Decodes n samples from the current position into out (or drops them).
  bool Decode(std::uint8_t* out, std::int64_t n);
  // Keeps the damage the source has found, in samples of the stream.
  void NoteDamage();

  std::vector<ImageFile> m_files;
  std::vector<std::int64_t> m_fileFrames;
  std::vector<std::int64_t> m_fileStarts;
  std::vector<std::int64_t> m_badFrom;  // per file: where its audio stopped coming; its end when it never did
  std::vector<std::pair<std::int64_t, std::int64_t>> m_damaged;  // stretches of the stream decoded as silence
  std::int64_t m_total = 0;
  bool m_everyFileSeeks = false;

  std::size_t m_file = 0;
  std::unique_ptr<AudioSource> m_source;  // of m_file, or none
  std::int64_t m_position = 0;            // the stream sample m_source gives next
  std::vector<std::string> m_problems;
};
