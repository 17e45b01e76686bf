/*
 * Runs benchmarks in repetitions and judges their best times against goals. Register attaches a
 * statistic called "best" to a benchmark, and BestTimes picks it out of the results by that name,
 * so the two spellings must agree. PrintGoalTable reads the kept times, so it comes after
 * RunBenchmarks.
 */
#include "bench/bench_report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

void BestTimes::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "best" && !run.error_occurred) {
      // function_name is the name as registered, without suffixes such as "/real_time", so Ms
      // finds the time by the plain name.
      m_best[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

double BestTimes::Ms(const std::string& name) const {
  auto it = m_best.find(name);
  return it == m_best.end() ? 0.0 : it->second;
}

benchmark::internal::Benchmark* Register(const std::string& name,
                                         std::function<void(benchmark::State&)> body) {
  return benchmark::RegisterBenchmark(name.c_str(), std::move(body))
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->MinTime(0.1)
      ->ComputeStatistics("best", [](const std::vector<double>& v) {
        // The library computes aggregates only from two or more repetitions, so v is not empty
        // here.
        return *std::min_element(v.begin(), v.end());
      });
}

void RunBenchmarks(int argc, char** argv, BestTimes& times) {
  std::vector<char*> args(argv, argv + argc);
  // Compares only the prefix, so a flag is found whatever value follows it.
  auto given = [&](const char* flag) {
    return std::any_of(args.begin(), args.end(),
                       [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
  };
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_display_aggregates_only=true";
  if (!given("--benchmark_repetitions")) args.push_back(repetitions);
  if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave);
  if (!given("--benchmark_display_aggregates_only")) args.push_back(aggregates);
  // Counted before the null is added: argv ends in a null that argc leaves out.
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
}

void PrintGoalTable(const char* title, const BestTimes& times, const std::vector<GoalRow>& rows) {
  std::printf("\n%s (best of the repetitions; ratio = ours / peer)\n", title);
  std::printf("%-34s %9s %9s %7s %7s %-7s %s\n", "operation", "ours ms", "peer ms", "ratio", "goal",
              "", "");
  for (const GoalRow& row : rows) {
    const double ours = times.Ms(row.ours);
    const double peer = times.Ms(row.peer);
    // Ms gives 0 for a benchmark without a time; skipping the row also avoids dividing by it.
    if (ours <= 0.0 || peer <= 0.0) {
      continue;
    }
    const double ratio = ours / peer;
    if (row.goal <= 0.0) {
      std::printf("%-34s %9.2f %9.2f %7.2f\n", row.label.c_str(), ours, peer, ratio);
      continue;
    }
    // 4 ms against 2 ms is a ratio of 2.00, which still meets a goal of 2.0.
    std::printf("%-34s %9.2f %9.2f %7.2f %7.2f %-7s %s\n", row.label.c_str(), ours, peer, ratio,
                row.goal, ratio <= row.goal ? "MET" : "MISSED", row.note.c_str());
  }
}
