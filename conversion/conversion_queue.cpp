/*
 * Runs the added items one by one on the thread that calls Run, waiting for each conversion to end
 * before the next drive is opened. A ReportKeeper stands between each run and the shared listener
 * to catch the report for the item's outcome. The stop flag is not reset, so one stop covers the
 * current item and all that follow.
 */
#include "conversion/conversion_queue.h"

#include "conversion/conversion.h"
#include "core/cd_drive.h"
#include "language/translated.h"

namespace {

std::string StoppedRefusal() { return Translated("ConversionQueue", "已停止"); }

}  // namespace

// Passes every call on, and keeps the report for the queue.
class ConversionQueue::ReportKeeper final : public ConversionListener {
 public:
  explicit ReportKeeper(ConversionListener& listener) : m_listener(listener) {}

  void OnProgress(int kind, int value) override { m_listener.OnProgress(kind, value); }
  void OnPhase(ConversionPhase phase) override { m_listener.OnPhase(phase); }
  void OnFinished(const ConversionReport& report) override {
    // Needs no lock: RunItem reads the copy after Wait, which returns only once OnFinished has.
    m_report = report;
    m_listener.OnFinished(report);
  }
  const ConversionReport& Report() const { return m_report; }

 private:
  ConversionListener& m_listener;
  ConversionReport m_report;  // read once the run has ended
};

ConversionQueue::ConversionQueue(FormatTable formats, DriveFactory openDrive, ConversionListener& listener)
    : m_formats(formats.begin(), formats.end()), m_openDrive(std::move(openDrive)), m_listener(listener) {}

ConversionQueue::~ConversionQueue() = default;

void ConversionQueue::Add(std::string device, ConversionRequest request) {
  m_items.push_back({std::move(device), std::move(request)});
}

std::vector<ConversionQueue::Outcome> ConversionQueue::Run() {
  std::vector<Outcome> outcomes;
  for (const Item& item : m_items) outcomes.push_back(RunItem(item));
  return outcomes;
}

ConversionQueue::Outcome ConversionQueue::RunItem(const Item& item) {
  if (m_stopRequested) return {StoppedRefusal(), {}};
  OpenedDrive opened = m_openDrive(item.device);
  if (!opened.drive) return {item.device + ": " + opened.error, {}};
  // The drive and the keeper are declared before the conversion that refers to them, so they are
  // destroyed after it.
  ReportKeeper keeper(m_listener);
  Conversion conversion(*opened.drive, m_formats, item.request, keeper);
  // Published before the flag is tested, while RequestStop sets the flag before it loads the
  // pointer. Whichever side comes second sees the other's write, so a stop at this moment is not
  // lost.
  m_running = &conversion;
  // A stop that came while the drive was opened.
  if (m_stopRequested) conversion.RequestStop();
  Outcome outcome{conversion.Start(), {}};
  conversion.Wait();
  m_running = nullptr;
  if (outcome.refusal.empty()) outcome.report = keeper.Report();
  return outcome;
}

void ConversionQueue::RequestStop() {
  m_stopRequested = true;
  if (Conversion* running = m_running.load()) running->RequestStop();
}
