// Image operations on a whole bed at 600 dpi (5100 x 8400 RGB 8-bit), each
// timed next to a memcpy of as many bytes as the operation writes, in the same
// run. Prints the ratios operation / memcpy at the end.
//
// The peer. Most operations allocate their result, and the first write to a
// freshly allocated page costs a page fault; for results this large that is
// much of the time. So their fair peer is a memcpy into a buffer allocated
// (and freed) per iteration through the same heap: "fresh". Inversion and the
// alignment repack work in place, so theirs is a memcpy between two buffers
// that stay mapped: "warm". The warm ratio is printed for every operation too,
// as the stricter view of the row loops alone.
//
// 8 to 1-bit reads eight bytes per byte it writes, so against its output size
// it cannot come near a memcpy; the table adds its ratio to a warm memcpy of
// the bytes it reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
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

// The peers: memcpy of `bytes` between two buffers that stay mapped ("warm"),
// and into a buffer allocated for it each time, as an operation's result is
// ("fresh").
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

struct Pair {
  const char* label;
  const char* op;
  int64_t outputBytes;
  bool inPlace;  // peer: warm memcpy instead of fresh
};

}  // namespace

int main(int argc, char** argv) {
  const int64_t rgbBytes = int64_t{kWidth} * 3 * kHeight;
  const int64_t greyBytes = int64_t{kWidth} * kHeight;
  const Pair pairs[] = {
      {"crop 3900x7200 RGB", "BM_Crop", int64_t{3900} * 3 * 7200, false},
      {"RGB to grey", "BM_RgbToGrey", greyBytes, false},
      {"grey to RGB", "BM_GreyToRgb", rgbBytes, false},
      {"8 to 1-bit", "BM_EightToOneBit", int64_t{(kWidth + 7) / 8} * kHeight, false},
      {"invert RGB", "BM_Invert", rgbBytes, true},
      {"downsample by 2 RGB", "BM_DownsampleBy2", int64_t{kWidth / 2} * 3 * (kHeight / 2), false},
      {"repack 5099-wide RGB", "BM_AlignmentRepack", int64_t{5100} * 3 * kHeight, true},
  };
  for (auto* bench : {benchmark::RegisterBenchmark("BM_Crop", BM_Crop),
                      benchmark::RegisterBenchmark("BM_RgbToGrey", BM_RgbToGrey),
                      benchmark::RegisterBenchmark("BM_GreyToRgb", BM_GreyToRgb),
                      benchmark::RegisterBenchmark("BM_EightToOneBit", BM_EightToOneBit),
                      benchmark::RegisterBenchmark("BM_Invert", BM_Invert),
                      benchmark::RegisterBenchmark("BM_DownsampleBy2", BM_DownsampleBy2),
                      benchmark::RegisterBenchmark("BM_AlignmentRepack", BM_AlignmentRepack)}) {
    bench->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  // The 8 to 1-bit input is as large as the RGB to grey output, so its
  // memcpy is among these sizes.
  std::set<int64_t> sizes;
  for (const Pair& pair : pairs) {
    sizes.insert(pair.outputBytes);
  }
  for (int64_t size : sizes) {
    for (auto* bench : {benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy),
                        benchmark::RegisterBenchmark("BM_MemcpyFresh", BM_MemcpyFresh)}) {
      bench->Arg(size)->UseRealTime()->Unit(benchmark::kMillisecond);
    }
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;  // every run in ms
  benchmark::RunSpecifiedBenchmarks(&reporter);

  auto warmMs = [&](int64_t bytes) {
    return reporter.Time("BM_Memcpy/" + std::to_string(bytes) + "/real_time");
  };
  auto freshMs = [&](int64_t bytes) {
    return reporter.Time("BM_MemcpyFresh/" + std::to_string(bytes) + "/real_time");
  };
  std::printf("\nratio = operation / its peer, a memcpy of the operation's output bytes:\n"
              "fresh = into a newly allocated buffer (the operation allocates its result),\n"
              "warm = between buffers that stay mapped (in-place operations; strict view).\n");
  std::printf("\n%-22s %10s %8s %5s %8s %6s %8s %6s\n", "operation", "out bytes", "op ms",
              "peer", "peer ms", "ratio", "warm ms", "warm");
  for (const Pair& pair : pairs) {
    const double op = reporter.Time(std::string(pair.op) + "/real_time");
    const double warm = warmMs(pair.outputBytes);
    const double peer = pair.inPlace ? warm : freshMs(pair.outputBytes);
    if (op > 0.0 && warm > 0.0 && peer > 0.0) {
      std::printf("%-22s %10lld %8.2f %5s %8.2f %6.2f %8.2f %6.2f\n", pair.label,
                  static_cast<long long>(pair.outputBytes), op, pair.inPlace ? "warm" : "fresh",
                  peer, op / peer, warm, op / warm);
    }
  }
  const double pack = reporter.Time("BM_EightToOneBit/real_time");
  const double packInput = warmMs(greyBytes);
  if (pack > 0.0 && packInput > 0.0) {
    std::printf("\n8 to 1-bit reads %lld bytes (8x its output): %.2f ms against %.2f ms for a "
                "warm memcpy of its input, ratio %.2f\n",
                static_cast<long long>(greyBytes), pack, packInput, pack / packInput);
  }
  benchmark::Shutdown();
  return 0;
}
