#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Prints as the console reporter does and remembers the real and the CPU time
// per iteration of every run, in the run's own unit, for the ratio table
// printed after. Of repeated runs it keeps the fastest: the one least
// disturbed by whatever else the machine was doing.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        Keep(m_times, run.benchmark_name(), run.GetAdjustedRealTime());
        Keep(m_cpuTimes, run.benchmark_name(), run.GetAdjustedCPUTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // 0 for a run that did not happen.
  double Time(const std::string& name) const { return Find(m_times, name); }
  double CpuTime(const std::string& name) const { return Find(m_cpuTimes, name); }

 private:
  static void Keep(std::map<std::string, double>& times, const std::string& name, double time) {
    auto [it, added] = times.emplace(name, time);
    if (!added && time < it->second) it->second = time;
  }

  static double Find(const std::map<std::string, double>& times, const std::string& name) {
    auto it = times.find(name);
    return it == times.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> m_times;
  std::map<std::string, double> m_cpuTimes;
};
