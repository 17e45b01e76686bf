// The target renderer drawing the whole bed (8.5 x 14 inches) at 600 dpi in
// 24-bit colour, band by band as the virtual scanner does, next to a memcpy
// of the same bytes in the same run. Goal: the drawing under 3 seconds on
// one core; the last line says MET or MISSED. The verdict goes by processor
// time, which a machine shared with other work does not inflate; the wall
// time is printed beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/good_bed.h"

namespace {

constexpr int kWidth = 5100;
constexpr int kHeight = 8400;
constexpr int kBandLines = 64;
constexpr double kGoalSeconds = 3.0;

std::size_t ImageBytes() { return static_cast<std::size_t>(kWidth) * kHeight * 3; }

void RenderBed(benchmark::State& state) {
  std::unique_ptr<target::Renderer> renderer = GoodBedRenderer(600);
  std::vector<uint8_t> band(renderer->BytesPerLine() * kBandLines);
  for (auto _ : state) {
    for (int line = 0; line < kHeight; line += kBandLines) {
      int count = std::min(kBandLines, kHeight - line);
      renderer->Render(line, count, band.data(), band.size());
      benchmark::DoNotOptimize(band.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}
BENCHMARK(RenderBed)->Unit(benchmark::kMillisecond)->UseRealTime();

void CopyBed(benchmark::State& state) {
  std::vector<uint8_t> from(ImageBytes(), 0x5a), to(ImageBytes());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}
BENCHMARK(CopyBed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's seconds per iteration for the verdict.
class Recorder : public benchmark::ConsoleReporter {
 public:
  struct Seconds {
    double wall = 0, processor = 0;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      m_seconds[run.run_name.function_name] = {run.GetAdjustedRealTime() / 1000, run.GetAdjustedCPUTime() / 1000};
    ConsoleReporter::ReportRuns(runs);
  }
  Seconds Of(const std::string& name) const {
    auto it = m_seconds.find(name);
    return it == m_seconds.end() ? Seconds{} : it->second;
  }

 private:
  std::map<std::string, Seconds> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  Recorder::Seconds render = recorder.Of("RenderBed");
  Recorder::Seconds copy = recorder.Of("CopyBed");
  if (render.processor > 0 && copy.processor > 0) {
    std::printf(
        "whole bed at 600 dpi RGB: drawn in %.3f s of processor time (%.3f s wall), memcpy %.4f s (%.4f s wall), "
        "%.0fx the memcpy; goal under %.0f s: %s\n",
        render.processor, render.wall, copy.processor, copy.wall, render.processor / copy.processor, kGoalSeconds,
        render.processor < kGoalSeconds ? "MET" : "MISSED");
  }
  return 0;
}
