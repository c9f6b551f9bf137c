#include "codecs/apecompress/frame_data_writer.h"

#include <iterator>

CFrameDataWriter::CFrameDataWriter(std::FILE* file) : m_file(file) { md5_init(&m_md5); }

bool CFrameDataWriter::Write(const std::vector<std::uint8_t>& logicalBytes) {
  m_staging.reserve(logicalBytes.size() + 4);
  for (const std::uint8_t byte : logicalBytes) {
    m_partialWord[m_position % 4] = byte;
    ++m_position;
    if (m_position % 4 == 0) {
      m_staging.insert(m_staging.end(), std::rbegin(m_partialWord), std::rend(m_partialWord));
    }
  }
  return Flush();
}

bool CFrameDataWriter::PadToWord() {
  const std::vector<std::uint8_t> pad(4 - m_position % 4, 0);
  return Write(pad);
}

bool CFrameDataWriter::Flush() {
  if (!m_failed && !m_staging.empty()) {
    md5_update(&m_md5, m_staging.size(), m_staging.data());
    m_failed = std::fwrite(m_staging.data(), 1, m_staging.size(), m_file) != m_staging.size();
  }
  m_staging.clear();
  return !m_failed;
}

void CFrameDataWriter::HashMore(const std::vector<std::uint8_t>& bytes) {
  md5_update(&m_md5, bytes.size(), bytes.data());
}

Md5Digest CFrameDataWriter::Digest() {
  Md5Digest digest{};
  md5_digest(&m_md5, digest.size(), digest.data());
  return digest;
}
