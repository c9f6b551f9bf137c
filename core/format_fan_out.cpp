#include "core/format_fan_out.h"

// The run as one format's encoder sees it: its percent is the format's
// part of the track's encoding.
class FormatFanOut::Share final : public EncodingRun {
 public:
  Share(EncodingRun& run, const FormatFanOut& fanOut, int index) : m_run(run), m_fanOut(fanOut), m_index(index) {}

  std::string TempWavPath(int track) const override { return m_run.TempWavPath(track); }
  void ReportTrackEncoding(int track, int percent) override {
    const int formats = static_cast<int>(m_fanOut.m_shares.size());
    m_run.ReportTrackEncoding(track, (m_index * 100 + percent) / formats);
  }
  void ReportProgress(int kind, int value) override { m_run.ReportProgress(kind, value); }
  bool TrackHasSilencedSectors(int track) const override { return m_run.TrackHasSilencedSectors(track); }
  bool StopRequested() const override { return m_run.StopRequested(); }
  void ReportTrackFailed(int track, TrackFailure reason) override { m_run.ReportTrackFailed(track, reason); }
  void ReportTrackFailedAfterRun(int track, TrackFailure reason) override {
    m_run.ReportTrackFailedAfterRun(track, reason);
  }

 private:
  EncodingRun& m_run;
  const FormatFanOut& m_fanOut;
  const int m_index;
};

FormatFanOut::FormatFanOut(EncodingRun& run) : m_run(run) {}

FormatFanOut::~FormatFanOut() = default;

std::string FormatFanOut::Add(const OutputFormatRow& format, const CTrackJob& job) {
  m_shares.push_back(std::make_unique<Share>(m_run, *this, static_cast<int>(m_shares.size())));
  FormatSetup setup = format.prepare(job, *m_shares.back());
  if (!setup.missingModule.empty()) return setup.missingModule;
  m_encoders.push_back(std::move(setup.encodeTrack));
  return {};
}

std::function<void(int, int)> FormatFanOut::EncodeTrack() {
  return [this](int track, int unused) {
    for (const std::function<void(int, int)>& encode : m_encoders) {
      if (encode) encode(track, unused);
    }
  };
}
