#pragma once

#include <QObject>
#include <thread>

#include "metadata/disc_lookup.h"

// One disc lookup on a thread of its own, for a window that must never wait
// for it. Destroying the task stops the lookup and drops a result not yet
// delivered, so the window hears only of the disc it shows.
class DiscLookupTask : public QObject {
  Q_OBJECT

 public:
  DiscLookupTask(LookupSettings settings, DiscToc toc, QObject* parent = nullptr);

 signals:
  // On the thread the task belongs to.
  void Finished(const DiscLookupResult& result);

 private:
  void Run(std::stop_token stop, const LookupSettings& settings, const DiscToc& toc);

  // Stopped and joined as the task goes, before QObject drops the result it
  // may have queued; the lookup ends at once when stopped.
  std::jthread m_thread;
};
