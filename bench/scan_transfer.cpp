// Transfer and acquisition of a whole-bed (8.5 x 14 inch) RGB 8-bit scan at
// 300 and 600 dpi, uncompressed and run-length, through a scanner script's
// "ScanToMemory", each next to a memcpy of the image's bytes in the same run.
// Goals: the scan at most 2x the memcpy uncompressed, 4x run-length.
//
// One more row is the hardest run-length input: a 600 dpi grey scan of
// short runs only (one or two bytes sent as they are, or a byte repeated
// two or three times, picked at random, so that no predictor learns which
// comes next), the noise of a grey scan at its worst. Goal: 4x as well.
//
// The scanner is the simulated one of the tests. The bytes it sends are the
// printed target as the virtual scanner's good preset draws it, and their
// run-length form, both made once per process before any timing. Each library read copies the next bytes of them, as a
// scanner's library copies out of its own buffer. The drawing is printed
// apart and is in no ratio, with the number of runs the decoder meets.
//
// Both sides do the same memory work per iteration: they take a buffer of the
// image's size from the image heap, write every image byte into it once and
// release it to the heap again.
// - scan: RunScannerScript of the script below: the script read and parsed,
//   the settings sent, Prepare's snapshot, the bitmap allocated, the library
//   reads (uncompressed: straight into the bitmap; run-length: through the
//   8192-byte staging buffer and the line decoder), the sum check, Finish;
//   then the bitmap deleted. Comparing the bitmap with the image is untimed.
// - peer: AllocateBuffer, memcpy of the image bytes from the drawn image,
//   ReleaseBuffer.
// The first touch of new pages costs more than the copy, so each pair is
// timed twice: "reused", where the heap hands back the buffer released by the
// previous iteration (one untimed iteration first), and "fresh", where the
// heap's cache of released buffers is emptied, untimed, before every
// iteration, so both sides fault in new pages.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/good_bed.h"
#include "imaging/bitmap.h"
#include "imaging/detail/buffer_heap.h"
#include "scanner/scanner.h"
#include "scanner/scanner_script.h"
#include "testsupport/run_length.h"
#include "testsupport/simulated_scanner.h"
#include "testsupport/temp_folder.h"

namespace {

using imaging_detail::AllocateBuffer;
using imaging_detail::ReleaseBuffer;
using imaging_detail::ReleaseCachedBuffers;

constexpr double kBedWidth = 8.5;
constexpr double kBedLength = 14.0;
constexpr double kUncompressedGoal = 2.0;
constexpr double kRunLengthGoal = 4.0;
constexpr int kResolutions[] = {300, 600};
constexpr int kBandLines = 64;

// The one-view colour model of the third group, as the simulated scanner knows it.
constexpr int kColourModel = 14;
constexpr int kCompressionInquiry = 10308;
constexpr int kColourType = 5;
constexpr int kColourWidth = 24;
constexpr int kGreyType = 4;
constexpr int kGreyWidth = 8;
constexpr int kShortRunsResolution = 600;

int Pixels(double inches, int resolution) { return static_cast<int>(inches * resolution); }

size_t LineBytes(int resolution) { return size_t{3} * Pixels(kBedWidth, resolution); }
size_t ImageBytes(int resolution) { return LineBytes(resolution) * Pixels(kBedLength, resolution); }
size_t GreyLineBytes() { return static_cast<size_t>(Pixels(kBedWidth, kShortRunsResolution)); }

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Drawn {
  std::vector<uint8_t> image;
  std::vector<uint8_t> runLength;
  size_t runs = 0;
  double drawMs = 0;
  double encodeMs = 0;
};

// The bed and its run-length form, made once per resolution; drawn a band of
// lines at a time, as the virtual scanner draws it.
const Drawn& Draw(int resolution) {
  static std::map<int, Drawn> drawn;
  if (auto found = drawn.find(resolution); found != drawn.end()) {
    return found->second;
  }
  const std::unique_ptr<target::Renderer> renderer = GoodBedRenderer(resolution);
  const int lines = Pixels(kBedLength, resolution);
  Drawn result;
  result.image.resize(ImageBytes(resolution));
  auto start = std::chrono::steady_clock::now();
  const size_t lineBytes = LineBytes(resolution);
  for (int line = 0; line < lines; line += kBandLines) {
    const int count = std::min(kBandLines, lines - line);
    if (!renderer || !renderer->Render(line, count, result.image.data() + static_cast<size_t>(line) * lineBytes,
                                       static_cast<size_t>(count) * lineBytes)) {
      std::fprintf(stderr, "cannot draw the bed\n");
      std::exit(1);
    }
  }
  result.drawMs = MillisecondsSince(start);
  start = std::chrono::steady_clock::now();
  result.runLength = EncodeRunLength(result.image, lineBytes);
  result.encodeMs = MillisecondsSince(start);
  // A header up to 128 is followed by that many bytes and one more, a higher one by one byte.
  for (size_t at = 0; at < result.runLength.size(); ++result.runs) {
    at += result.runLength[at] <= 128 ? size_t{2} + result.runLength[at] : 2;
  }
  return drawn.emplace(resolution, std::move(result)).first->second;
}

// The grey bed of short runs and its run-length form, made together.
const Drawn& ShortRuns() {
  static const Drawn drawn = [] {
    Drawn result;
    const size_t lineBytes = GreyLineBytes();
    const int lines = Pixels(kBedLength, kShortRunsResolution);
    result.image.reserve(lineBytes * static_cast<size_t>(lines));
    result.runLength.reserve(result.image.capacity() * 3 / 2);
    uint32_t state = 12345;
    auto next = [&state] {
      state = state * 1664525u + 1013904223u;
      return state >> 8;
    };
    const auto start = std::chrono::steady_clock::now();
    for (int line = 0; line < lines; ++line) {
      size_t left = lineBytes;
      while (left > 0) {
        const uint32_t pick = next();
        const uint8_t value = static_cast<uint8_t>(pick >> 8);
        if (pick & 1) {
          const size_t count = std::min<size_t>(left, 1 + ((pick >> 1) & 1));
          result.runLength.push_back(static_cast<uint8_t>(count - 1));
          for (size_t i = 0; i < count; ++i) {
            const uint8_t sample = static_cast<uint8_t>(value + 37 * i);
            result.runLength.push_back(sample);
            result.image.push_back(sample);
          }
          left -= count;
        } else {
          // A repeat cannot be cut short: a line's last byte goes as a literal.
          const size_t count = left == 1 ? 0 : std::min<size_t>(left, 2 + ((pick >> 1) & 1));
          if (count == 0) continue;
          result.runLength.push_back(static_cast<uint8_t>(257 - count));
          result.runLength.push_back(value);
          result.image.insert(result.image.end(), count, value);
          left -= count;
        }
        ++result.runs;
      }
    }
    result.encodeMs = MillisecondsSince(start);
    return result;
  }();
  return drawn;
}

// Fresh memory for the next iteration: the heap's released buffers go back to the system.
void EmptyCacheUntimed(benchmark::State& state) {
  state.PauseTiming();
  ReleaseCachedBuffers();
  state.ResumeTiming();
}

std::string PeerName(int resolution, bool fresh) {
  return "memcpy/" + std::to_string(resolution) + (fresh ? "dpi/fresh" : "dpi/reused");
}

std::string ShortRunsLabel(bool fresh) { return fresh ? "600dpi/grey_short_runs/fresh" : "600dpi/grey_short_runs/reused"; }
std::string ShortRunsPeer(bool fresh) { return fresh ? "memcpy/600dpi/grey/fresh" : "memcpy/600dpi/grey/reused"; }

std::string Label(int resolution, bool runLength, bool fresh) {
  return std::to_string(resolution) + (runLength ? "dpi/run_length" : "dpi/uncompressed") +
         (fresh ? "/fresh" : "/reused");
}

// What the scanner sends for one row: the colour bed or the grey short runs.
struct ScanKind {
  const Drawn& drawn;
  int type;
  int width;
  const char* typeWords;
};

void ScanToMemory(benchmark::State& state, int resolution, bool runLength, bool fresh, const ScanKind& kind) {
  const Drawn& drawn = kind.drawn;
  SimulatedScanner scanner;
  scanner.SetModel(kColourModel);
  scanner.values[kCompressionInquiry] = runLength ? 1 : 0;
  scanner.SetScan(Pixels(kBedWidth, resolution), Pixels(kBedLength, resolution), kind.type, kind.width,
                  resolution);
  scanner.scanBytes = runLength ? drawn.runLength : drawn.image;
  TempFolder folder;
  const std::string script =
      folder.Write("scan.txt", "SetScanWindow 0 0 8.5 14\nSetResolution " + std::to_string(resolution) +
                                   "\nSetType " + kind.typeWords + "\nScanToMemory\n");
  ScannerHandle handle;
  CreateScanner(handle);
  // Timing stops while the bitmap is compared; the untimed first run has no timing to stop.
  auto once = [&](bool timed) {
    MBitmap* bitmaps[8] = {};
    int count = 0;
    const MRESULT result = RunScannerScript(handle, script.c_str(), bitmaps, &count, 8);
    if (timed) state.PauseTiming();
    if (result != MR_OKAY || count != 1 || bitmaps[0]->GetDataSize() != drawn.image.size() ||
        std::memcmp(bitmaps[0]->GetData(), drawn.image.data(), drawn.image.size()) != 0) {
      state.SkipWithError("the scan did not arrive whole");
    }
    if (timed) state.ResumeTiming();
    for (MBitmap* bitmap : bitmaps) delete bitmap;
  };
  if (!fresh) once(false);  // leaves its bitmap's memory with the heap
  for (auto _ : state) {
    if (fresh) EmptyCacheUntimed(state);
    once(true);
  }
  ReleaseCachedBuffers();
}

void Memcpy(benchmark::State& state, const Drawn& drawn, bool fresh) {
  const std::vector<uint8_t>& image = drawn.image;
  auto once = [&] {
    uint8_t* to = AllocateBuffer(image.size());
    std::memcpy(to, image.data(), image.size());
    benchmark::DoNotOptimize(to);
    ReleaseBuffer(to);
  };
  if (!fresh) once();
  for (auto _ : state) {
    if (fresh) EmptyCacheUntimed(state);
    once();
  }
  ReleaseCachedBuffers();
}

}  // namespace

int main(int argc, char** argv) {
  for (int resolution : kResolutions) {
    for (bool fresh : {false, true}) {
      for (bool runLength : {false, true}) {
        Register("scan/" + Label(resolution, runLength, fresh), [=](benchmark::State& s) {
          ScanToMemory(s, resolution, runLength, fresh, {Draw(resolution), kColourType, kColourWidth, "rgb 8"});
        });
      }
      Register(PeerName(resolution, fresh), [=](benchmark::State& s) { Memcpy(s, Draw(resolution), fresh); });
    }
  }
  for (bool fresh : {false, true}) {
    Register("scan/" + ShortRunsLabel(fresh), [=](benchmark::State& s) {
      ScanToMemory(s, kShortRunsResolution, true, fresh, {ShortRuns(), kGreyType, kGreyWidth, "gray 8"});
    });
    Register(ShortRunsPeer(fresh), [=](benchmark::State& s) { Memcpy(s, ShortRuns(), fresh); });
  }
  for (int resolution : kResolutions) {
    Draw(resolution);
  }
  ShortRuns();
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  for (bool fresh : {false, true}) {
    std::vector<GoalRow> rows;
    for (int resolution : kResolutions) {
      for (bool runLength : {false, true}) {
        rows.push_back({Label(resolution, runLength, fresh), "scan/" + Label(resolution, runLength, fresh),
                        PeerName(resolution, fresh), runLength ? kRunLengthGoal : kUncompressedGoal, "issue goal"});
      }
    }
    rows.push_back({ShortRunsLabel(fresh), "scan/" + ShortRunsLabel(fresh), ShortRunsPeer(fresh), kRunLengthGoal,
                    "issue goal"});
    PrintGoalTable(fresh ? "Whole-bed ScanToMemory, fresh memory on both sides (heap cache emptied); "
                           "peer: memcpy of the image bytes"
                         : "Whole-bed ScanToMemory, memory reused on both sides; peer: memcpy of the image bytes",
                   times, rows);
  }
  std::printf("\nNot timed above: drawing the bed and making its run-length form\n");
  for (int resolution : kResolutions) {
    const Drawn& drawn = Draw(resolution);
    std::printf("  %4d dpi: %zu image bytes drawn in %.0f ms; run-length form %zu bytes (%.2f of the image), "
                "%zu runs, made in %.0f ms\n",
                resolution, drawn.image.size(), drawn.drawMs, drawn.runLength.size(),
                static_cast<double>(drawn.runLength.size()) / static_cast<double>(drawn.image.size()),
                drawn.runs, drawn.encodeMs);
  }
  const Drawn& shortRuns = ShortRuns();
  std::printf("   600 dpi grey short runs: %zu image bytes, run-length form %zu bytes, %zu runs, made in %.0f ms\n",
              shortRuns.image.size(), shortRuns.runLength.size(), shortRuns.runs, shortRuns.encodeMs);
  return 0;
}
