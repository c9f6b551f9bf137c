/*
 * Runs one disc lookup on a worker thread and delivers its result through the event loop of the
 * task's own thread.
 */
#include "ui/disc_lookup_task.h"

DiscLookupTask::DiscLookupTask(LookupSettings settings, DiscToc toc, QObject* parent)
    : QObject(parent),
      m_thread([this, settings = std::move(settings), toc = std::move(toc)](std::stop_token stop) {
        // Both references point into the thread's own closure, so they stay valid until Run
        // returns.
        Run(std::move(stop), settings, toc);
      }) {}

void DiscLookupTask::Run(std::stop_token stop, const LookupSettings& settings, const DiscToc& toc) {
  DiscLookupResult result = DiscLookup(settings).Run(toc, stop);
  // A stopped lookup ends without Finished, so listeners cannot count on a signal from each task.
  if (stop.stop_requested()) return;
  // Queued to this object: one destroyed before it runs never hears it.
  QMetaObject::invokeMethod(
      this, [this, result = std::move(result)] { emit Finished(result); }, Qt::QueuedConnection);
}
