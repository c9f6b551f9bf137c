/*
 * Turns the logical byte stream into reversed four-byte words, hashes them and writes them out.
 * Bytes of an unfinished word wait in m_partialWord, neither hashed nor written, so PadToWord must
 * run before the digest is taken. HashMore feeds the same MD5 without reversing or writing.
 */
#include "codecs/apecompress/frame_data_writer.h"

#include <iterator>

CFrameDataWriter::CFrameDataWriter(std::FILE* file) : m_file(file) { md5_init(&m_md5); }

bool CFrameDataWriter::Write(const std::vector<std::uint8_t>& logicalBytes) {
  const std::uint8_t* byte = logicalBytes.data();
  const std::uint8_t* const end = byte + logicalBytes.size();
  // A word begun by the last call first, then whole words without the
  // per-byte bookkeeping, then the start of the next word.
  for (; byte != end && m_position % 4 != 0; ++byte) TakeByte(*byte);
  const std::size_t words = static_cast<std::size_t>(end - byte) / 4;
  const std::size_t staged = m_staging.size();
  m_staging.resize(staged + 4 * words);
  // Logical bytes 1 2 3 4 are staged as 4 3 2 1. The resize comes first, so the pointers stay
  // valid throughout the loop.
  for (std::uint8_t* out = m_staging.data() + staged; out != m_staging.data() + m_staging.size(); out += 4, byte += 4) {
    out[0] = byte[3];
    out[1] = byte[2];
    out[2] = byte[1];
    out[3] = byte[0];
  }
  m_position += 4 * words;
  for (; byte != end; ++byte) TakeByte(*byte);
  return Flush();
}

void CFrameDataWriter::TakeByte(std::uint8_t byte) {
  m_partialWord[m_position % 4] = byte;
  ++m_position;
  if (m_position % 4 == 0) m_staging.insert(m_staging.end(), std::rbegin(m_partialWord), std::rend(m_partialWord));
}

bool CFrameDataWriter::PadToWord() {
  // Position 6 gets 2 zero bytes; position 8, already aligned, gets 4.
  const std::vector<std::uint8_t> pad(4 - m_position % 4, 0);
  return Write(pad);
}

bool CFrameDataWriter::Flush() {
  // After a failure nothing more is hashed or written, and later calls keep returning false.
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
