// The image-analysis functions and the MTF contrast measurement, each next to
// a peer timed in the same run; the ratio table and the goals follow at the
// end.
//
// - FindEdge on a 0.5 x 0.5 inch area at 600 dpi (300 x 300 samples), and
//   OpCalc on a million samples, next to one plain pass that sums the same
//   samples: the least any function that reads them all can take.
// - FindMTF (loaded from the mtf plug-in, as the program loads it) on a
//   1 x 1 inch RGB area at 600 dpi, with windows 2, 16 and 64, next to the
//   direct algorithm that sums every line again for every window, in plain
//   loops along memory that the compiler vectorises. Goals: the
//   time does not depend on the window, and at window 64 it is at least ten
//   times below the direct algorithm's.
//
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "imaging/analysis/image_analysis.h"
#include "imaging/bitmap.h"
#include "testsupport/direct_mtf.h"
#include "testsupport/plugin_harness.h"

namespace {

constexpr int kEdgeSide = 300;
constexpr int kMtfSide = 600;
constexpr int kOpCalcCount = 1000000;
constexpr int kWindows[] = {2, 16, 64};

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

std::string Windowed(const char* name, int window) { return name + std::to_string(window); }

}  // namespace

int main(int argc, char** argv) {
  PluginLibrary mtf(MTF_PATH);
  auto findMtf = mtf.Find<FindMTFProc>("FindMTF");
  if (!findMtf) {
    std::fprintf(stderr, "cannot load FindMTF from %s\n", MTF_PATH);
    return 1;
  }
  Register("find_edge", BM_FindEdge);
  Register("sum_edge_area", [](benchmark::State& s) { BM_Sum(s, &EdgeArea()); });
  Register("op_calc", BM_OpCalc);
  Register("sum_op_calc_samples", [](benchmark::State& s) { BM_Sum(s, &OpCalcSamples()); });
  for (int window : kWindows) {
    Register(Windowed("find_mtf_", window), [findMtf](benchmark::State& s) { BM_FindMTF(s, findMtf); })
        ->Arg(window);
    Register(Windowed("direct_find_mtf_", window), BM_DirectFindMTF)->Arg(window);
  }
  EdgeArea();
  OpCalcSamples();
  MtfArea();
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  PrintGoalTable("Image analysis; peer: one pass summing the same samples (information)", times,
                 {
                     {"FindEdge 300 x 300", "find_edge", "sum_edge_area", 0.0, ""},
                     {"OpCalc 1M samples", "op_calc", "sum_op_calc_samples", 0.0, ""},
                 });
  PrintGoalTable("FindMTF on 600 x 600 RGB; peer: the direct algorithm", times,
                 {
                     {"window 2", "find_mtf_2", "direct_find_mtf_2", 0.0, ""},
                     {"window 16", "find_mtf_16", "direct_find_mtf_16", 0.0, ""},
                     {"window 64", "find_mtf_64", "direct_find_mtf_64", 0.1, "issue goal: 10x faster"},
                 });
  PrintGoalTable("FindMTF independent of the window; peer: FindMTF at window 2", times,
                 {
                     {"window 16", "find_mtf_16", "find_mtf_2", 1.25, "issue goal"},
                     {"window 64", "find_mtf_64", "find_mtf_2", 1.25, "issue goal"},
                 });
  return 0;
}
