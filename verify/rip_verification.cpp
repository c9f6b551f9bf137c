#include "verify/rip_verification.h"

RipVerification::RipVerification(const DiscToc& toc, Options options)
    : m_options(std::move(options)), m_toc(toc), m_discId(AccurateRipDiscId::Of(toc)), m_checksums(toc) {
  if (!m_options.lookUp) m_lookup.failure = LookupFailure::Off;
}

RipVerification::~RipVerification() {
  if (m_lookupThread.joinable()) m_lookupThread.join();
}

void RipVerification::StartLookup() {
  if (m_options.lookUp && m_discId && !m_lookupThread.joinable()) {
    m_lookupThread = std::thread(&RipVerification::LookUp, this);
  } else {
    EndLookup();
  }
}

void RipVerification::LookUp() {
  m_lookup = FetchAccurateRipRecord(m_options.baseUrl, *m_discId, m_options.timeout, m_options.stopped);
  EndLookup();
}

void RipVerification::EndLookup() {
  m_bLookupEnded = true;
  if (m_options.onLookupEnded) m_options.onLookupEnded();
}

std::vector<TrackAudioObserver*> RipVerification::Observers() { return {&m_checksums, &m_peaks}; }

const AccurateRipLookup& RipVerification::Lookup() {
  if (m_lookupThread.joinable()) m_lookupThread.join();
  return m_lookup;
}

std::vector<TrackVerdict> RipVerification::Verdicts() { return TrackVerdict::OfDisc(m_toc, m_checksums, Lookup()); }
