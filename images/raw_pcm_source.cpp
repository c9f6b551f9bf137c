/*
 * Reads headerless PCM files as an AudioSource, taking the length from the file size and giving
 * the samples with the low byte first. OpenRawPcmSource opens and measures the file, then hands it
 * to a RawPcmSource, which closes it. Reads and jumps both keep m_read in step with the file
 * position, since it limits how much the next Read may ask for.
 */
#include "images/raw_pcm_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "language/translated.h"

namespace {

class RawPcmSource : public AudioSource {
 public:
  RawPcmSource(std::FILE* file, std::int64_t frames, bool bigEndian)
      : m_file(file), m_frames(frames), m_bigEndian(bigEndian) {}
  ~RawPcmSource() override { std::fclose(m_file); }
  RawPcmSource(const RawPcmSource&) = delete;
  RawPcmSource& operator=(const RawPcmSource&) = delete;

  std::int64_t AnnouncedFrames() const override { return m_frames; }

  std::int64_t Read(std::uint8_t* out, std::int64_t frames) override {
    // At the end this is 0, so Read gives 0 and sets no failure; a failure means the file held
    // less than its size promised.
    const std::size_t wanted = static_cast<std::size_t>(std::min(frames, m_frames - m_read)) * kFrameBytes;
    const std::size_t got = std::fread(out, 1, wanted, m_file);
    if (got < wanted) {
      m_failure = std::ferror(m_file) != 0 ? Substituted(Translated("AlbumImage", "读取失败：%1"), {std::strerror(errno)})
                                            : Translated("AlbumImage", "文件提前结束");
    }
    if (m_bigEndian) {
      // Swaps the two bytes of each 16-bit value in place; an odd last byte is left alone.
      for (std::size_t i = 0; i + 1 < got; i += 2) std::swap(out[i], out[i + 1]);
    }
    // Counts whole frames alone: 4002 bytes give 1000.
    const auto given = static_cast<std::int64_t>(got / kFrameBytes);
    m_read += given;
    return given;
  }

  const std::string& Failure() const override { return m_failure; }

  bool NeedsDecoding() const override { return false; }

  // Raw audio has no header: sample n is at byte 4n.
  bool SeeksExactly() const override { return true; }

  bool SeekTo(std::int64_t frame) override {
    // Jumping to m_frames itself is allowed; the next Read then gives 0.
    if (frame < 0 || frame > m_frames || std::fseek(m_file, static_cast<long>(frame * kFrameBytes), SEEK_SET) != 0) {
      return false;
    }
    // An old error flag would otherwise be reported as the cause of a later short read.
    std::clearerr(m_file);
    m_read = frame;
    m_failure.clear();
    return true;
  }

 private:
  std::FILE* m_file;
  std::int64_t m_frames;
  bool m_bigEndian;
  std::int64_t m_read = 0;
  std::string m_failure;
};

}  // namespace

OpenedSource OpenRawPcmSource(const std::string& path, bool bigEndian) {
  OpenedSource opened;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) {
    // The message is built before fclose, which may change errno.
    opened.error = Substituted(Translated("AlbumImage", "无法打开：%1"), {std::strerror(errno)});
    if (file != nullptr) std::fclose(file);
    return opened;
  }
  const long size = std::ftell(file);
  std::rewind(file);
  opened.source = std::make_unique<RawPcmSource>(file, size / AudioSource::kFrameBytes, bigEndian);
  return opened;
}
