#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs every registered benchmark in repetitions interleaved at random (so a
// slow moment of the machine does not fall on one side only) and keeps the
// best time of each, in milliseconds.
class BestTimes : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  // 0 when the benchmark did not run (filtered out or failed).
  double Ms(const std::string& name) const;

 private:
  std::map<std::string, double> m_best;
};

// Registers a benchmark the way BestTimes expects: real time in
// milliseconds, repeated, with the best repetition as an aggregate.
benchmark::internal::Benchmark* Register(const std::string& name,
                                         std::function<void(benchmark::State&)> body);

// Parses the command line, adding the interleaved repetitions unless given,
// and runs the benchmarks.
void RunBenchmarks(int argc, char** argv, BestTimes& times);

// One line of the goal table: our benchmark, its peer and the most their
// ratio may be.
struct GoalRow {
  std::string label;
  std::string ours;
  std::string peer;
  double goal;       // 0: shown for information, no goal
  std::string note;  // the goal's source, e.g. "keep" for rows already met
};

void PrintGoalTable(const char* title, const BestTimes& times, const std::vector<GoalRow>& rows);
