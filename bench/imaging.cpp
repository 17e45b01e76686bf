// Image operations on a whole bed at 600 dpi (5100 x 8400 RGB 8-bit), each
// timed next to a memcpy of as many bytes as the operation writes. Prints the
// ratio operation / memcpy at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/image_ops.h"

namespace {

constexpr int32_t kWidth = 5100;
constexpr int32_t kHeight = 8400;

std::unique_ptr<MBitmap> MakeImage(int32_t pixelType, int32_t width) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(pixelType);
  image->SetDepthCode(BITDEPTH_8);
  image->SetWidth(width);
  image->SetHeight(kHeight);
  image->SetXResolution(600.0f);
  image->SetYResolution(600.0f);
  if (image->AllocateData() != MR_OKAY) {
    std::fprintf(stderr, "cannot allocate the bench image\n");
    std::exit(1);
  }
  uint8_t* data = image->GetData();
  for (uint32_t i = 0; i < image->GetDataSize(); ++i) {
    data[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);  // scan-like noise
  }
  return image;
}

MBitmap& Rgb() {
  static auto image = MakeImage(BITMAPTYPE_RGB, kWidth);
  return *image;
}

MBitmap& Grey() {
  static auto image = MakeImage(BITMAPTYPE_GRAY, kWidth);
  return *image;
}

// One pixel narrower, so that DWORD alignment pads every line.
MBitmap& OddRgb() {
  static auto image = MakeImage(BITMAPTYPE_RGB, kWidth - 1);
  return *image;
}

// Runs one operation per iteration; the result is released each time.
template <typename Op>
void TimeProcess(benchmark::State& state, Op& op, MBitmap& src) {
  size_t written = 0;
  for (auto _ : state) {
    MBitmap* out = nullptr;
    if (op.Process(&src, &out) != MR_OKAY) {
      state.SkipWithError("operation failed");
      return;
    }
    written = out->GetDataSize();
    benchmark::DoNotOptimize(out->GetData());
    delete out;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
  state.counters["out_bytes"] = static_cast<double>(written);
}

void BM_Crop(benchmark::State& state) {
  MCropOp op;
  op.SetRect(1.0f, 1.0f, 7.5f, 13.0f);  // 3900 x 7200 of the 5100 x 8400
  TimeProcess(state, op, Rgb());
}

void BM_RgbToGrey(benchmark::State& state) {
  MConvertOp op;
  op.SetPixelType(BITMAPTYPE_GRAY);
  TimeProcess(state, op, Rgb());
}

void BM_GreyToRgb(benchmark::State& state) {
  MConvertOp op;
  op.SetPixelType(BITMAPTYPE_RGB);
  TimeProcess(state, op, Grey());
}

void BM_EightToOneBit(benchmark::State& state) {
  MConvertOp op;
  op.SetPixelType(BITMAPTYPE_GRAY);
  op.SetSampleDepth(BITDEPTH_1);
  TimeProcess(state, op, Grey());
}

void BM_DownsampleBy2(benchmark::State& state) {
  MDownsampleOp op;
  op.SetPercent(50.0f);
  TimeProcess(state, op, Rgb());
}

void BM_Invert(benchmark::State& state) {
  MInvertOp op;
  MBitmap* image = new MBitmap(Rgb());
  for (auto _ : state) {
    op.SetImage(image);
    op.Run(&image);  // in place: the same image comes back
    benchmark::DoNotOptimize(image->GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image->GetDataSize()));
  state.counters["out_bytes"] = image->GetDataSize();
  delete image;
}

void BM_AlignmentRepack(benchmark::State& state) {
  MBitmap& image = OddRgb();
  uint64_t written = 0;
  for (auto _ : state) {
    const int32_t next =
        image.GetAlignment() == LINEALIGN_BYTE ? LINEALIGN_DWORD : LINEALIGN_BYTE;
    image.SetAlignment(next);
    written += image.GetDataSize();
    benchmark::DoNotOptimize(image.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(written));
  state.counters["out_bytes"] = static_cast<double>(written) / state.iterations();
}

// The peers: memcpy of `bytes` between two buffers that stay mapped, and into a
// buffer allocated for it each time, as every operation's result is (fresh
// pages cost a page fault each, which is much of an operation's time).
void BM_Memcpy(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  static std::vector<uint8_t> from(size_t{kWidth} * 3 * kHeight, 1);
  static std::vector<uint8_t> to(size_t{kWidth} * 3 * kHeight, 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_MemcpyFresh(benchmark::State& state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  static std::vector<uint8_t> from(size_t{kWidth} * 3 * kHeight, 1);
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
        m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();  // all in ms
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

struct Pair {
  const char* label;
  const char* op;
  int64_t outputBytes;
};

}  // namespace

int main(int argc, char** argv) {
  const int64_t rgbBytes = int64_t{kWidth} * 3 * kHeight;
  const int64_t greyBytes = int64_t{kWidth} * kHeight;
  const Pair pairs[] = {
      {"crop 3900x7200 RGB", "BM_Crop", int64_t{3900} * 3 * 7200},
      {"RGB to grey", "BM_RgbToGrey", greyBytes},
      {"grey to RGB", "BM_GreyToRgb", rgbBytes},
      {"8 to 1-bit", "BM_EightToOneBit", int64_t{(kWidth + 7) / 8} * kHeight},
      {"invert RGB", "BM_Invert", rgbBytes},
      {"downsample by 2 RGB", "BM_DownsampleBy2", int64_t{kWidth / 2} * 3 * (kHeight / 2)},
      {"repack 5099-wide RGB", "BM_AlignmentRepack", int64_t{5100} * 3 * kHeight},
  };
  benchmark::RegisterBenchmark("BM_Crop", BM_Crop)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RgbToGrey", BM_RgbToGrey)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GreyToRgb", BM_GreyToRgb)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_EightToOneBit", BM_EightToOneBit)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Invert", BM_Invert)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_DownsampleBy2", BM_DownsampleBy2)->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AlignmentRepack", BM_AlignmentRepack)->UseRealTime()->Unit(benchmark::kMillisecond);
  std::set<int64_t> sizes;
  for (const Pair& pair : pairs) {
    sizes.insert(pair.outputBytes);
  }
  for (int64_t size : sizes) {
    benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Arg(size)->UseRealTime()->Unit(
        benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MemcpyFresh", BM_MemcpyFresh)->Arg(size)->UseRealTime()->Unit(
        benchmark::kMillisecond);
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Ratios against both peers; the warm memcpy is the stricter one.
  std::printf("\n%-22s %11s %9s %11s %7s %12s %7s\n", "operation", "out bytes", "op ms",
              "memcpy ms", "ratio", "fresh ms", "ratio");
  for (const Pair& pair : pairs) {
    const std::string bytes = std::to_string(pair.outputBytes);
    const double op = reporter.Time(std::string(pair.op) + "/real_time");
    const double warm = reporter.Time("BM_Memcpy/" + bytes + "/real_time");
    const double fresh = reporter.Time("BM_MemcpyFresh/" + bytes + "/real_time");
    if (op > 0.0 && warm > 0.0 && fresh > 0.0) {
      std::printf("%-22s %11lld %9.2f %11.2f %7.2f %12.2f %7.2f\n", pair.label,
                  static_cast<long long>(pair.outputBytes), op, warm, op / warm,
                  fresh, op / fresh);
    }
  }
  benchmark::Shutdown();
  return 0;
}
