/*
 * Runs a callback in a forked child and gathers its time, peak memory and success, which a series
 * then collects run by run.
 */
#include "bench/support/child_measure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace {

double CpuSeconds(const struct rusage& usage) {
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

bool MeasureInChild(const std::function<void(int timingFd)>& child, Measure& measure) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    // The callback must end the process or exec; returning would let the child carry on in the
    // caller's code.
    child(pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  Seconds reported;
  // Blocks until the child writes or the last write end closes; a child that reports nothing gives
  // end of file, so false.
  const bool timedItself = pid > 0 && ::read(pipeEnds[0], &reported, sizeof reported) == sizeof reported;
  ::close(pipeEnds[0]);
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return false;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.seconds = timedItself ? reported : Seconds{wall, CpuSeconds(usage)};
  measure.peakKilobytes = usage.ru_maxrss;
  // A signal or nonzero exit gives false, though measure is already filled.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void MeasureSeries::Add(const Measure& measure) {
  m_wall.push_back(measure.seconds.wall);
  m_cpu.push_back(measure.seconds.cpu);
  m_peaks.push_back(measure.peakKilobytes);
}
