// The image-analysis functions and the MTF contrast measurement, each next to
// a peer timed in the same run; the ratio table and the goals follow at the
// end.
//
// - FindEdge on a 0.5 x 0.5 inch area at 600 dpi (300 x 300 samples), and
//   OpCalc on a million samples, next to one plain pass that sums the same
//   samples: the least any function that reads them all can take.
// - FindMTF (loaded from the mtf plug-in, as the program loads it) on a
//   1 x 1 inch RGB area at 600 dpi, with windows 2, 16 and 64, next to the
//   direct algorithm that sums every line again for every window. Goals: the
//   time does not depend on the window, and at window 64 it is at least ten
//   times below the direct algorithm's.
//
// The functions run on one thread and touch no file, so the table compares
// CPU time, the fastest of five repetitions: on a shared machine it moves far
// less than the time on the clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "imaging/analysis/image_analysis.h"
#include "imaging/bitmap.h"
#include "testsupport/direct_mtf.h"
#include "testsupport/plugin_harness.h"

namespace {

constexpr int kEdgeSide = 300;
constexpr int kMtfSide = 600;
constexpr int kOpCalcCount = 1000000;
constexpr int kWindows[] = {2, 16, 64};
constexpr int kRepetitions = 5;

using FindMTFProc = MRESULT (*)(MBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                float*);

// Scan-like samples: a light page with a dark bar pattern, and noise.
std::vector<uint16_t> Samples(size_t count, int width) {
  std::mt19937 random(600);
  std::uniform_int_distribution<int> noise(0, 24);
  std::vector<uint16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const bool dark = (i % width) / 6 % 2 == 1;
    samples[i] = static_cast<uint16_t>((dark ? 40 : 200) + noise(random));
  }
  return samples;
}

// An edge area: light left of column 140, dark from it, with noise.
const std::vector<uint16_t>& EdgeArea() {
  static const std::vector<uint16_t> area = [] {
    std::vector<uint16_t> samples = Samples(size_t{kEdgeSide} * kEdgeSide, kEdgeSide);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<uint16_t>((i % kEdgeSide < 140 ? 200 : 40) + samples[i] % 25);
    }
    return samples;
  }();
  return area;
}

const std::vector<uint16_t>& OpCalcSamples() {
  static const std::vector<uint16_t> samples = Samples(kOpCalcCount, 5100);
  return samples;
}

MBitmap& MtfArea() {
  static std::unique_ptr<MBitmap> image = [] {
    auto bitmap = std::make_unique<MBitmap>();
    bitmap->SetPixelType(BITMAPTYPE_RGB);
    bitmap->SetDepthCode(BITDEPTH_8);
    bitmap->SetWidth(kMtfSide);
    bitmap->SetHeight(kMtfSide);
    bitmap->SetXResolution(600.0f);
    bitmap->SetYResolution(600.0f);
    if (bitmap->AllocateData() != MR_OKAY) {
      std::fprintf(stderr, "cannot allocate the bench area\n");
      std::exit(1);
    }
    const std::vector<uint16_t> samples = Samples(bitmap->GetDataSize(), kMtfSide * 3);
    for (uint32_t i = 0; i < bitmap->GetDataSize(); ++i) {
      bitmap->GetData()[i] = static_cast<uint8_t>(samples[i]);
    }
    return bitmap;
  }();
  return *image;
}

void BM_FindEdge(benchmark::State& state) {
  EdgeSearch search{};
  search.width = kEdgeSide;
  search.height = kEdgeSide;
  search.axis = 'X';
  search.nominal = 0.25f;
  search.threshold = 128;
  search.polarity = ' ';
  search.xResolution = 600.0f;
  search.yResolution = 600.0f;
  char direction[2];
  float result = 0.0f;
  for (auto _ : state) {
    if (FindEdge(search, EdgeArea().data(), direction, &result) != MR_OKAY) {
      state.SkipWithError("no edge");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_OpCalc(benchmark::State& state) {
  float minimum, maximum, mean, deviation;
  for (auto _ : state) {
    OpCalc(OpCalcSamples().data(), kOpCalcCount, &minimum, &maximum, &mean, &deviation);
    benchmark::DoNotOptimize(deviation);
  }
}

// The peer: one pass summing the samples.
void BM_Sum(benchmark::State& state, const std::vector<uint16_t>* samples) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::accumulate(samples->begin(), samples->end(), uint64_t{0}));
  }
}

void BM_FindMTF(benchmark::State& state, FindMTFProc findMtf) {
  float result[6];
  for (auto _ : state) {
    if (findMtf(&MtfArea(), -1, 0, 0, 0, static_cast<int32_t>(state.range(0)), 0, result) !=
        MR_OKAY) {
      state.SkipWithError("FindMTF failed");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_DirectFindMTF(benchmark::State& state) {
  float result[6];
  for (auto _ : state) {
    DirectFindMTF(&MtfArea(), -1, 0, 0, 0, static_cast<int32_t>(state.range(0)), 0, result);
    benchmark::DoNotOptimize(result);
  }
}

// How the reporter names the runs of a benchmark, with or without a window.
std::string Name(const char* bench) {
  return std::string(bench) + "/repeats:" + std::to_string(kRepetitions);
}

std::string Name(const char* bench, int window) {
  return std::string(bench) + "/" + std::to_string(window) + "/repeats:" +
         std::to_string(kRepetitions);
}

}  // namespace

int main(int argc, char** argv) {
  PluginLibrary mtf(MTF_PATH);
  auto findMtf = mtf.Find<FindMTFProc>("FindMTF");
  if (!findMtf) {
    std::fprintf(stderr, "cannot load FindMTF from %s\n", MTF_PATH);
    return 1;
  }
  for (auto* bench :
       {benchmark::RegisterBenchmark("BM_FindEdge", BM_FindEdge),
        benchmark::RegisterBenchmark("BM_SumEdgeArea", BM_Sum, &EdgeArea()),
        benchmark::RegisterBenchmark("BM_OpCalc", BM_OpCalc),
        benchmark::RegisterBenchmark("BM_SumOpCalcSamples", BM_Sum, &OpCalcSamples())}) {
    bench->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
  }
  for (int window : kWindows) {
    benchmark::RegisterBenchmark("BM_FindMTF", BM_FindMTF, findMtf)
        ->Arg(window)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DirectFindMTF", BM_DirectFindMTF)
        ->Arg(window)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;  // every run in microseconds
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nCPU time per call\n%-34s %10s %10s %7s\n", "operation / peer", "op us", "peer us",
              "ratio");
  auto row = [&](const std::string& label, double op, double peer) {
    if (op > 0.0 && peer > 0.0) {
      std::printf("%-34s %10.1f %10.1f %7.2f\n", label.c_str(), op, peer, op / peer);
    }
  };
  row("FindEdge 300x300 / one sum", reporter.CpuTime(Name("BM_FindEdge")),
      reporter.CpuTime(Name("BM_SumEdgeArea")));
  row("OpCalc 1M / one sum", reporter.CpuTime(Name("BM_OpCalc")),
      reporter.CpuTime(Name("BM_SumOpCalcSamples")));
  double fastest = 0.0, slowest = 0.0;
  for (int window : kWindows) {
    const double fast = reporter.CpuTime(Name("BM_FindMTF", window));
    row("FindMTF 600x600 window " + std::to_string(window) + " / direct", fast,
        reporter.CpuTime(Name("BM_DirectFindMTF", window)));
    if (fast > 0.0 && (fastest == 0.0 || fast < fastest)) fastest = fast;
    if (fast > slowest) slowest = fast;
  }

  const double fast64 = reporter.CpuTime(Name("BM_FindMTF", 64));
  const double direct64 = reporter.CpuTime(Name("BM_DirectFindMTF", 64));
  if (fastest > 0.0 && fast64 > 0.0 && direct64 > 0.0) {
    // Independent of the window: the slowest of the three within a quarter of the fastest.
    const double spread = slowest / fastest;
    std::printf("\ngoal: FindMTF independent of the window: slowest / fastest %.2f (<= 1.25) %s\n",
                spread, spread <= 1.25 ? "MET" : "MISSED");
    const double speedup = direct64 / fast64;
    std::printf("goal: FindMTF at window 64 at least 10x faster than direct: %.1fx %s\n",
                speedup, speedup >= 10.0 ? "MET" : "MISSED");
  }
  benchmark::Shutdown();
  return 0;
}
