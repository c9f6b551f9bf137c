/*
 * Joins an image's files into one run of samples and reads any stretch of it. ReadAt splits a
 * request at the file borders; for each piece MoveTo brings the decoder to the right sample and
 * Decode copies the audio out. m_source, m_file and m_position describe that decoder together and
 * must change together. Faults met on the way go into m_badFrom and m_damaged, which ReadAt
 * consults through KnownBad both before and after decoding. Positions are samples of the whole
 * stream, except those passed to a source or to MarkBadFrom, which count from the file's start.
 */
#include "images/image_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "images/ffmpeg_audio_source.h"
#include "images/raw_pcm_source.h"
#include "images/read_ahead_source.h"
#include "language/translated.h"

namespace {

// Samples dropped per read when winding forward; it sets the size of the buffer in Decode.
constexpr std::int64_t kSkipFrames = 4096;
// Lossless formats keep their frames to a few seconds at most.
constexpr std::int64_t kSeekRatherThanDecode = 10 * 44100;

// Minutes and seconds, rounded down: sample 5512500 is second 125 and gives 2:05.
std::string SampleTime(std::int64_t sample) {
  const std::int64_t seconds = sample / 44100;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

// Damage is often shorter than a second: its time to the hundredth.
std::string PreciseSampleTime(std::int64_t sample) {
  char hundredths[8];
  // Multiplied before dividing, or the fraction would be lost: sample 66150 leaves 22050, which
  // gives .50.
  std::snprintf(hundredths, sizeof hundredths, ".%02lld", static_cast<long long>(sample % 44100 * 100 / 44100));
  return SampleTime(sample) + hundredths;
}

}  // namespace

OpenedSource OpenImageFile(const ImageFile& file) {
  switch (file.kind) {
    case ImageFile::Kind::RawLittleEndian:
      return OpenRawPcmSource(file.path, false);
    case ImageFile::Kind::RawBigEndian:
      return OpenRawPcmSource(file.path, true);
    case ImageFile::Kind::Decoded:
      break;
  }
  return OpenFfmpegSource(file.path);
}

MeasuredAudio MeasureImageFile(const ImageFile& file) {
  if (file.kind == ImageFile::Kind::Decoded) return MeasureFfmpegFile(file.path);
  MeasuredAudio measured;
  OpenedSource opened = OpenImageFile(file);
  measured.error = opened.error;
  // A raw file's length comes from its size, so nothing is read through; the source closes again
  // on return.
  if (opened.source) measured.frames = opened.source->AnnouncedFrames();
  measured.seeksExactly = true;
  return measured;
}

ImageStream::ImageStream(std::vector<ImageFile> files, const std::vector<std::int64_t>& fileFrames,
                         bool everyFileSeeks)
    : m_files(std::move(files)), m_fileFrames(fileFrames), m_everyFileSeeks(everyFileSeeks) {
  for (const std::int64_t frames : m_fileFrames) {
    m_fileStarts.push_back(m_total);
    m_total += frames;
    // The end of the file, as m_total already includes it: nothing is bad yet.
    m_badFrom.push_back(m_total);
  }
}

bool ImageStream::ReadAt(std::int64_t first, std::uint8_t* out, std::int64_t frames) {
  const std::int64_t to = first + frames;
  // The range is cut at m_total because the silence past the end cannot be bad.
  if (KnownBad(first, std::min(to, m_total))) return false;
  std::int64_t from = first;
  while (from < to) {
    if (from >= m_total) {
      std::memset(out, 0, static_cast<std::size_t>(to - from) * AudioSource::kFrameBytes);
      break;
    }
    const std::size_t file = FileAt(from);
    // Stops at the announced end, so samples a file holds beyond it are never asked for.
    const std::int64_t n = std::min(to, FileEnd(file)) - from;
    if (!MoveTo(file, from) || !Decode(out, n)) return false;
    out += n * AudioSource::kFrameBytes;
    from += n;
  }
  return !KnownBad(first, std::min(to, m_total));  // damage found on the way
}

ImageStream ImageStream::AnotherReader() const {
  // The constructor works out starts and total again; the copy has no source until its first read
  // opens one.
  ImageStream other(m_files, m_fileFrames, m_everyFileSeeks);
  other.m_badFrom = m_badFrom;
  other.m_damaged = m_damaged;
  return other;
}

std::size_t ImageStream::FileAt(std::int64_t sample) const {
  // The last file starting at or before the sample: empty files share their
  // start with the next one and are passed over.
  const auto after = std::upper_bound(m_fileStarts.begin(), m_fileStarts.end(), sample);
  // With files of 100, 0 and 50 samples the starts are 0, 100, 100; sample 100 gives index 2, past
  // the empty file.
  return static_cast<std::size_t>(after - m_fileStarts.begin() - 1);
}

bool ImageStream::KnownBad(std::int64_t from, std::int64_t to) const {
  for (std::size_t file = 0; file < m_files.size(); ++file) {
    // Two half-open ranges overlap when the later start lies before the earlier end. A healthy
    // file has m_badFrom at its end and so matches nothing.
    if (std::max(m_badFrom[file], from) < std::min(FileEnd(file), to)) return true;
  }
  return std::any_of(m_damaged.begin(), m_damaged.end(),
                     [&](const auto& damaged) { return std::max(damaged.first, from) < std::min(damaged.second, to); });
}

bool ImageStream::MoveTo(std::size_t file, std::int64_t sample) {
  if ((!m_source || m_file != file) && !Open(file)) return false;
  // Comes before the question of seeking, so that reading on in sequence neither jumps nor
  // reopens.
  if (m_position == sample) return true;
  const bool seeks = WorthSeeking(sample);
  if (seeks && m_source->SeekTo(sample - m_fileStarts[file])) {
    m_position = sample;
    return true;
  }
  // Decoding goes only forward, and a source whose jump failed is spent:
  // either way the file starts again from its first sample.
  if ((seeks || m_position > sample) && !Open(file)) return false;
  // After Open, m_position is the start of the file, so this winds from there; otherwise it drops
  // just the gap ahead. A gap of 0 reads nothing.
  return Decode(nullptr, sample - m_position);
}

// A source that seeks only by decoding from a frame before the sample is
// asked to for a jump back, or one forward past more than it would decode
// to land.
bool ImageStream::WorthSeeking(std::int64_t sample) const {
  if (m_source->SeeksExactly()) return true;
  return m_source->Seeks() && (sample < m_position || sample - m_position > kSeekRatherThanDecode);
}

bool ImageStream::Open(std::size_t file) {
  // Released first, so that two files are not open at once and a failed opening leaves no source
  // behind.
  m_source.reset();
  OpenedSource opened = OpenImageFile(m_files[file]);
  if (!opened.source) {
    // Marks the whole file, so later reads that touch it fail in KnownBad without another try.
    MarkBadFrom(file, 0, opened.error);
    return false;
  }
  m_source = opened.source->NeedsDecoding() ? std::make_unique<ReadAheadSource>(std::move(opened.source))
                                             : std::move(opened.source);
  m_file = file;
  m_position = m_fileStarts[file];
  return true;
}

bool ImageStream::Decode(std::uint8_t* out, std::int64_t n) {
  // One buffer per thread, so that streams read on different threads do not write over each
  // other's.
  static thread_local std::uint8_t dropped[kSkipFrames * AudioSource::kFrameBytes];
  while (n > 0) {
    const std::int64_t wanted = out != nullptr ? n : std::min(n, kSkipFrames);
    const std::int64_t got = m_source->Read(out != nullptr ? out : dropped, wanted);
    // Taken after each read and before the source can be released below, or the damage would be
    // lost with it.
    NoteDamage();
    m_position += got;
    n -= got;
    if (out != nullptr) out += got * AudioSource::kFrameBytes;
    if (got < wanted) {
      const std::string failure = m_source->Failure();
      MarkBadFrom(m_file, m_position - m_fileStarts[m_file],
                  !failure.empty() ? failure
                                   : Substituted(Translated("AlbumImage", "比文件头给出的长度少%1个采样"), {std::to_string(FileEnd(m_file) - m_position)}));
      // The source has nothing more to give; a later read of an earlier part opens the file again.
      m_source.reset();
      return false;
    }
  }
  return true;
}

void ImageStream::NoteDamage() {
  for (const AudioDamage& damage : m_source->TakeDamage()) {
    // The source counts from the start of its file: damage at 50 to 80 in a file starting at 1000
    // becomes 1050 to 1080.
    const std::pair<std::int64_t, std::int64_t> stretch{m_fileStarts[m_file] + damage.from,
                                                        m_fileStarts[m_file] + damage.to};
    // A file decoded again meets its damage again.
    if (std::find(m_damaged.begin(), m_damaged.end(), stretch) != m_damaged.end()) continue;
    m_damaged.push_back(stretch);
    m_problems.push_back(Substituted(Translated("AlbumImage", "%1：%2；%3至%4的音频无法读取"), {std::filesystem::path(m_files[m_file].path).filename().string(), damage.reason,
                                      PreciseSampleTime(damage.from), PreciseSampleTime(damage.to)}));
  }
}

void ImageStream::MarkBadFrom(std::size_t file, std::int64_t sample, const std::string& why) {
  // Keeps the earliest failure, so a later mark cannot make samples readable again.
  m_badFrom[file] = std::min(m_badFrom[file], m_fileStarts[file] + sample);
  m_problems.push_back(Substituted(Translated("AlbumImage", "%1：%2；从%3起的音频无法读取"), {std::filesystem::path(m_files[file].path).filename().string(), why, SampleTime(sample)}));
}
