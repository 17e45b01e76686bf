// Transfer and acquisition of a whole-bed (8.5 x 14 inch) RGB 8-bit scan at
// 300 and 600 dpi, uncompressed and run-length, through a scanner script's
// "ScanToMemory", each timed next to a memcpy of the image's bytes in the same
// run. Prints the ratios scan / memcpy at the end, with the goals: at most 2
// uncompressed, 4 run-length.
//
// The scanner is the simulated one of the tests: the image (and its
// run-length form) is drawn once before timing, and each library read copies
// the next bytes of it, as a scanner's library copies out of its own buffer.
// So the timed part is all but the drawing: the library's copy, the reads,
// decoding, the sum check, the bitmap. Its drawing time is printed apart.
//
// The peer is a memcpy into a buffer allocated (and freed) per iteration, as
// every acquisition allocates its bitmap: the first write to a fresh page
// costs a page fault, which for 128 MB is much of the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "scanner/access_library.h"
#include "scanner/scanner.h"
#include "scanner/scanner_script.h"
#include "testsupport/run_length.h"
#include "testsupport/simulated_scanner.h"
#include "testsupport/temp_folder.h"

namespace {

constexpr double kBedWidth = 8.5;
constexpr double kBedLength = 14.0;
constexpr double kUncompressedGoal = 2.0;
constexpr double kRunLengthGoal = 4.0;

struct Scan {
  int resolution;
  bool runLength;
};

struct Drawn {
  std::vector<uint8_t> image;
  std::vector<uint8_t> sent;  // the image, or its run-length form
  double drawMilliseconds;
};

int Pixels(double inches, int resolution) { return static_cast<int>(inches * resolution); }

// A scan of the target on the lid: stretches of flat colour (lid, patches)
// between stretches of noisy detail, every line a little different.
const Drawn& Draw(const Scan& scan) {
  static std::map<std::pair<int, bool>, Drawn> drawn;
  auto found = drawn.find({scan.resolution, scan.runLength});
  if (found != drawn.end()) {
    return found->second;
  }
  const auto start = std::chrono::steady_clock::now();
  const size_t lineBytes = size_t{3} * Pixels(kBedWidth, scan.resolution);
  const size_t lines = Pixels(kBedLength, scan.resolution);
  Drawn result;
  result.image.resize(lineBytes * lines);
  uint32_t noise = 12345;
  for (size_t y = 0; y < lines; ++y) {
    uint8_t* line = result.image.data() + y * lineBytes;
    for (size_t x = 0; x < lineBytes; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const bool detail = ((x / 600) + (y / 400)) % 2 == 1;
      line[x] = detail ? static_cast<uint8_t>(noise >> 24) : static_cast<uint8_t>(230 + (x / 600) % 3);
    }
  }
  result.sent = scan.runLength ? EncodeRunLength(result.image, lineBytes) : result.image;
  result.drawMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return drawn.emplace(std::pair(scan.resolution, scan.runLength), std::move(result)).first->second;
}

void BM_ScanToMemory(benchmark::State& state, Scan scan) {
  const Drawn& drawn = Draw(scan);
  SimulatedScanner scanner;
  scanner.SetModel(14);
  scanner.values[10314] = 0;
  scanner.values[10308] = scan.runLength ? 1 : 0;
  scanner.SetScan(Pixels(kBedWidth, scan.resolution), Pixels(kBedLength, scan.resolution), 5, 24,
                  scan.resolution);
  scanner.scanBytes = drawn.sent;
  TempFolder folder;
  const std::string script = folder.Write(
      "scan.txt", "SetScanWindow 0 0 8.5 14\nSetResolution " + std::to_string(scan.resolution) +
                      "\nSetType rgb 8\nScanToMemory\n");
  ScannerHandle handle;
  CreateScanner(handle);
  for (auto _ : state) {
    MBitmap* bitmaps[8] = {};
    int count = 0;
    const MRESULT result = RunScannerScript(handle, script.c_str(), bitmaps, &count, 8);
    if (result != MR_OKAY || count != 1 ||
        std::memcmp(bitmaps[0]->GetData(), drawn.image.data(), drawn.image.size()) != 0) {
      state.SkipWithError("the scan did not arrive whole");
    }
    for (MBitmap* bitmap : bitmaps) delete bitmap;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * drawn.image.size()));
  state.counters["draw_ms"] = drawn.drawMilliseconds;
}

void BM_MemcpyFresh(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  static std::vector<uint8_t> from(bytes, 1);
  from.resize(std::max(from.size(), bytes), 1);
  for (auto _ : state) {
    auto* to = static_cast<uint8_t*>(std::malloc(bytes));
    std::memcpy(to, from.data(), bytes);
    benchmark::DoNotOptimize(to);
    std::free(to);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Remembers the time per iteration of every run for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const std::string& name) const {
    auto it = m_milliseconds.find(name);
    return it == m_milliseconds.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> m_milliseconds;
};

std::string Name(const Scan& scan) {
  return "BM_ScanToMemory/" + std::to_string(scan.resolution) +
         (scan.runLength ? "dpi/run_length" : "dpi/uncompressed");
}

std::string PeerName(int64_t bytes) { return "BM_MemcpyFresh/" + std::to_string(bytes) + "/real_time"; }

}  // namespace

int main(int argc, char** argv) {
  const Scan scans[] = {{300, false}, {300, true}, {600, false}, {600, true}};
  for (const Scan& scan : scans) {
    benchmark::RegisterBenchmark(Name(scan).c_str(), BM_ScanToMemory, scan)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    const int64_t bytes = int64_t{3} * Pixels(kBedWidth, scan.resolution) *
                          Pixels(kBedLength, scan.resolution);
    if (!scan.runLength) {
      benchmark::RegisterBenchmark("BM_MemcpyFresh", BM_MemcpyFresh)
          ->Arg(bytes)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nscan through ScanToMemory / fresh memcpy of the image bytes\n");
  for (const Scan& scan : scans) {
    const double time = reporter.Time(Name(scan) + "/real_time");
    const int64_t bytes = int64_t{3} * Pixels(kBedWidth, scan.resolution) *
                          Pixels(kBedLength, scan.resolution);
    const double peer = reporter.Time(PeerName(bytes));
    if (time <= 0.0 || peer <= 0.0) {
      continue;  // filtered out or failed
    }
    const double goal = scan.runLength ? kRunLengthGoal : kUncompressedGoal;
    const double ratio = time / peer;
    std::printf("  %4d dpi %-12s %8.1f ms  memcpy %7.1f ms  ratio %5.2f  goal %.0fx  %s  (drawing %.0f ms, not timed)\n",
                scan.resolution, scan.runLength ? "run-length" : "uncompressed", time, peer, ratio,
                goal, ratio <= goal ? "MET" : "MISSED", Draw(scan).drawMilliseconds);
  }
  return 0;
}
