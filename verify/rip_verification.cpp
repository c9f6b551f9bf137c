/*
 * Compares a rip with what AccurateRip and the CUETools database hold for its disc. The rip feeds
 * the three observers while one background thread asks the databases in turn. Lookup joins that
 * thread before handing out a result, and Ctdb and both verdict methods go through it, so they may
 * block. Ask for verdicts only after the rip has ended, as the observers are read without a lock.
 */
#include "verify/rip_verification.h"

#include "net/lookup_service.h"

namespace {

constexpr std::int64_t kSamplesPerSector = 588;

std::vector<std::int64_t> TrackSamples(const DiscToc& toc, std::vector<std::int64_t> given) {
  if (!given.empty()) return given;
  std::vector<std::int64_t> samples;
  for (std::size_t i = 0; i < toc.tracks.size(); ++i) {
    const int end = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].startSector : toc.leadOutSector;
    // Ten sectors make 5880 samples. A data track gets 0 rather than being skipped, so positions
    // still match track numbers.
    samples.push_back(toc.tracks[i].isAudio ? (end - toc.tracks[i].startSector) * kSamplesPerSector : 0);
  }
  return samples;
}

}  // namespace

RipVerification::RipVerification(const DiscToc& toc, Options options)
    : m_options(std::move(options)),
      m_toc(toc),
      m_discId(AccurateRipDiscId::Of(toc)),
      m_checksums(toc),
      m_discCrc(TrackSamples(toc, m_options.trackSamples)) {
  if (!m_options.lookUp) m_lookup.failure = LookupFailure::Off;
  if (!m_options.lookUpCtdb) m_ctdbLookup.failure = LookupFailure::Off;
}

RipVerification::~RipVerification() {
  // Destroying a thread that is still joinable would terminate the program.
  if (m_lookupThread.joinable()) m_lookupThread.join();
}

void RipVerification::StartLookup() {
  const bool anyLookup = (m_options.lookUp && m_discId) || (m_options.lookUpCtdb && m_toc.IsConsistent());
  if (anyLookup && !m_lookupThread.joinable()) {
    m_lookupThread = std::thread(&RipVerification::LookUp, this);
  } else {
    EndLookup();
  }
}

// Each database in its turn among every run of the process.
void RipVerification::LookUp() {
  if (m_options.lookUp && m_discId) {
    // The turn is held until the fetch is over; without one, m_lookup stays as it was.
    if (const auto turn = PacerOf(LookupService::AccurateRip).TakeTurn(m_options.stopped)) {
      m_lookup = FetchAccurateRipRecord(m_options.baseUrl, *m_discId, m_options.timeout, m_options.stopped);
    }
  }
  if (m_options.lookUpCtdb && m_toc.IsConsistent()) {
    if (const auto turn = PacerOf(LookupService::Ctdb).TakeTurn(m_options.stopped)) {
      m_ctdbLookup = FetchCtdbEntries(m_options.ctdbUrl, m_toc, m_options.timeout, m_options.stopped);
    }
  }
  EndLookup();
}

void RipVerification::EndLookup() {
  m_bLookupEnded = true;
  // After a real lookup this runs on the lookup thread, so the callback must not call Lookup(),
  // which would make the thread join itself.
  if (m_options.onLookupEnded) m_options.onLookupEnded();
}

std::vector<TrackAudioObserver*> RipVerification::Observers() { return {&m_checksums, &m_peaks, &m_discCrc}; }

const AccurateRipLookup& RipVerification::Lookup() {
  if (m_lookupThread.joinable()) m_lookupThread.join();
  return m_lookup;
}

const CtdbLookup& RipVerification::Ctdb() {
  // Called for its join: the same thread fills both results.
  Lookup();
  return m_ctdbLookup;
}

std::vector<TrackVerdict> RipVerification::Verdicts() { return TrackVerdict::OfDisc(m_toc, m_checksums, Lookup()); }

CtdbVerdict RipVerification::DiscVerdict() { return CtdbVerdict::Of(Ctdb(), CtdbTocText(m_toc), m_discCrc); }
