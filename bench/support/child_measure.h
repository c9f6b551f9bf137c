#pragma once

#include <algorithm>
#include <functional>
#include <vector>

// Every benchmark run is a process of its own, so that its peak memory is
// its own and nothing of one run warms the next.

struct Seconds {
  double wall = 0;
  double cpu = 0;
};

struct Measure {
  Seconds seconds;
  long peakKilobytes = 0;
};

// Runs child(timingFd) in a new process. The child ends the process itself,
// with std::_Exit(0) when it succeeded; it may write one Seconds to timingFd
// to report the time of its own work instead of the whole process's. False
// when the child failed.
bool MeasureInChild(const std::function<void(int timingFd)>& child, Measure& measure);

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The runs of one side of a comparison.
class MeasureSeries {
 public:
  void Add(const Measure& measure);
  double MedianWall() const { return Median(m_wall); }
  double MedianCpu() const { return Median(m_cpu); }
  double MedianMegabytes() const { return static_cast<double>(Median(m_peaks)) / 1024; }

 private:
  std::vector<double> m_wall;
  std::vector<double> m_cpu;
  std::vector<long> m_peaks;
};
