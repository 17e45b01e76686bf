// Image operations on the full-bed scan, each next to a memcpy of as many
// bytes as it writes, in the same run.
//
// Page faults are kept out of the ratios: an operation allocates its result,
// and the first touch of fresh memory costs more than many operations. So
// each operation is timed twice: with its result memory reused (the heap
// keeps released big buffers; one untimed run first puts one there) against
// a memcpy between buffers that stay mapped, which is the ratio with a goal;
// and with fresh result memory (the heap's cache emptied before each run)
// against a memcpy into a freshly allocated buffer of the same heap, shown
// for information. Allocation itself has its own rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/scan_image.h"
#include "imaging/bitmap.h"
#include "imaging/detail/buffer_heap.h"
#include "imaging/image_ops.h"

namespace {

using imaging_detail::ReleaseCachedBuffers;

// Rows the issue counts as met: the ratios they had before the heap kept
// released buffers, with a fifth for noise. None may get worse.
constexpr double kKeepCrop = 6.0;
constexpr double kKeepGreyToRgb = 8.0;
constexpr double kKeepOneBit = 2.6;
constexpr double kKeepInvert = 6.2;
constexpr double kKeepRepack = 1.8;

MBitmap& Scan() { return const_cast<MBitmap&>(ScanImage()); }

MBitmap& GreyScan() {
  static std::unique_ptr<MBitmap> grey = [] {
    MConvertOp op;
    op.SetPixelType(BITMAPTYPE_GRAY);
    MBitmap* out = nullptr;
    op.Process(&Scan(), &out);
    return std::unique_ptr<MBitmap>(out);
  }();
  return *grey;
}

// One pixel narrower, so that DWORD alignment pads every line.
MBitmap& NarrowScan() {
  static std::unique_ptr<MBitmap> narrow = [] {
    MCropOp op;
    op.SetUnits(2);
    op.SetRect(0.0f, 0.0f, static_cast<float>(kScanWidth - 1), static_cast<float>(kScanHeight));
    MBitmap* out = nullptr;
    op.Process(&Scan(), &out);
    return std::unique_ptr<MBitmap>(out);
  }();
  return *narrow;
}

void EmptyCacheUntimed(benchmark::State& state) {
  state.PauseTiming();
  ReleaseCachedBuffers();
  state.ResumeTiming();
}

// An operation that makes a new image from `src`.
struct OpCase {
  std::string name;
  std::function<MBitmap&()> src;
  std::function<std::unique_ptr<MImageOp>()> make;
};

void TimeOp(benchmark::State& state, const OpCase& c, bool fresh) {
  auto op = c.make();
  MBitmap& src = c.src();
  auto once = [&] {
    MBitmap* out = nullptr;
    if (op->Process(&src, &out) != MR_OKAY) {
      state.SkipWithError("operation failed");
      return;
    }
    benchmark::DoNotOptimize(out->GetData());
    delete out;
  };
  if (!fresh) once();  // leaves its result memory with the heap
  for (auto _ : state) {
    if (fresh) EmptyCacheUntimed(state);
    once();
  }
}

std::vector<OpCase> OpCases() {
  return {
      {"crop", Scan,
       [] {
         auto op = std::make_unique<MCropOp>();
         op->SetRect(1.0f, 1.0f, 7.5f, 13.0f);  // 3900 x 7200 of the 5100 x 8400
         return op;
       }},
      {"rgb_to_grey", Scan,
       [] {
         auto op = std::make_unique<MConvertOp>();
         op->SetPixelType(BITMAPTYPE_GRAY);
         return op;
       }},
      {"grey_to_rgb", GreyScan,
       [] {
         auto op = std::make_unique<MConvertOp>();
         op->SetPixelType(BITMAPTYPE_RGB);
         return op;
       }},
      {"eight_to_one_bit", GreyScan,
       [] {
         auto op = std::make_unique<MConvertOp>();
         op->SetPixelType(BITMAPTYPE_GRAY);
         op->SetSampleDepth(BITDEPTH_1);
         return op;
       }},
      {"downsample_by_2", Scan,
       [] {
         auto op = std::make_unique<MDownsampleOp>();
         op->SetPercent(50.0f);
         return op;
       }},
  };
}

void Invert(benchmark::State& state) {
  MInvertOp op;
  MBitmap* image = new MBitmap(Scan());
  for (auto _ : state) {
    op.SetImage(image);
    op.Run(&image);  // in place: the same image comes back
    benchmark::DoNotOptimize(image->GetData());
  }
  delete image;
}

void Repack(benchmark::State& state) {
  MBitmap& image = NarrowScan();
  for (auto _ : state) {
    image.SetAlignment(image.GetAlignment() == LINEALIGN_BYTE ? LINEALIGN_DWORD : LINEALIGN_BYTE);
    benchmark::DoNotOptimize(image.GetData());
  }
}

// A full-bed image allocated and written once, as a scan is.
void AllocateAndWrite(benchmark::State& state, bool fresh) {
  const MBitmap& scan = Scan();
  auto once = [&] {
    MBitmap image;
    image.CopyAttributes(scan);
    if (image.AllocateData() != MR_OKAY) {
      state.SkipWithError("cannot allocate");
      return;
    }
    std::memcpy(image.GetData(), scan.GetData(), scan.GetDataSize());
    benchmark::DoNotOptimize(image.GetData());
  };
  if (!fresh) once();
  for (auto _ : state) {
    if (fresh) EmptyCacheUntimed(state);
    once();
  }
}

std::vector<uint8_t>& Source() {
  static std::vector<uint8_t> bytes(ScanImage().GetDataSize(), 1);
  return bytes;
}

void MemcpyWarm(benchmark::State& state, size_t bytes) {
  static std::vector<uint8_t> to(ScanImage().GetDataSize(), 2);
  for (auto _ : state) {
    std::memcpy(to.data(), Source().data(), bytes);
    benchmark::ClobberMemory();
  }
}

void MemcpyFresh(benchmark::State& state, size_t bytes) {
  for (auto _ : state) {
    EmptyCacheUntimed(state);
    uint8_t* to = imaging_detail::AllocateBuffer(bytes);
    std::memcpy(to, Source().data(), bytes);
    benchmark::DoNotOptimize(to);
    imaging_detail::ReleaseBuffer(to);
  }
}

std::string Memcpy(size_t bytes, bool fresh) {
  return (fresh ? "memcpy_fresh/" : "memcpy/") + std::to_string(bytes);
}

}  // namespace

int main(int argc, char** argv) {
  const size_t rgb = size_t{kScanWidth} * 3 * kScanHeight;
  const size_t grey = size_t{kScanWidth} * kScanHeight;
  const size_t crop = size_t{3900} * 3 * 7200;
  const size_t half = size_t{kScanWidth / 2} * 3 * (kScanHeight / 2);
  // Packing to 1 bit reads eight bytes per byte it writes: its peer copies its input.
  const std::pair<std::string, size_t> written[] = {
      {"crop", crop}, {"rgb_to_grey", grey}, {"grey_to_rgb", rgb},
      {"eight_to_one_bit", grey}, {"downsample_by_2", half},
  };
  for (const OpCase& c : OpCases()) {
    Register(c.name, [c](benchmark::State& s) { TimeOp(s, c, false); });
    Register(c.name + "_fresh", [c](benchmark::State& s) { TimeOp(s, c, true); });
  }
  Register("invert", Invert);
  Register("repack", Repack);
  Register("allocate_write", [](benchmark::State& s) { AllocateAndWrite(s, false); });
  Register("allocate_write_fresh", [](benchmark::State& s) { AllocateAndWrite(s, true); });
  for (size_t bytes : {rgb, grey, crop, half}) {
    Register(Memcpy(bytes, false), [bytes](benchmark::State& s) { MemcpyWarm(s, bytes); });
    Register(Memcpy(bytes, true), [bytes](benchmark::State& s) { MemcpyFresh(s, bytes); });
  }

  ScanImage();
  GreyScan();
  NarrowScan();
  BestTimes times;
  RunBenchmarks(argc, argv, times);

  auto bytesOf = [&](const std::string& name) {
    for (const auto& [op, bytes] : written) {
      if (op == name) return bytes;
    }
    return size_t{0};
  };
  auto reused = [&](const char* label, const char* op, double goal, const char* note) {
    return GoalRow{label, op, Memcpy(bytesOf(op), false), goal, note};
  };
  auto fresh = [&](const char* label, const char* op) {
    return GoalRow{label, std::string(op) + "_fresh", Memcpy(bytesOf(op), true), 0.0, ""};
  };
  PrintGoalTable("Image operations, result memory reused; peer: memcpy of the bytes written", times,
                 {
                     reused("downsample by 2 (RGB)", "downsample_by_2", 3.0, "issue goal"),
                     reused("RGB to grey", "rgb_to_grey", 2.2, "issue goal"),
                     reused("crop 3900 x 7200 (RGB)", "crop", kKeepCrop, "keep"),
                     reused("grey to RGB", "grey_to_rgb", kKeepGreyToRgb, "keep"),
                     reused("8 to 1 bit (peer copies its input)", "eight_to_one_bit", kKeepOneBit, "keep"),
                     {"invert RGB (in place)", "invert", Memcpy(rgb, false), kKeepInvert, "keep"},
                     {"repack 5099-wide RGB (in place)", "repack", Memcpy(rgb, false), kKeepRepack, "keep"},
                 });
  PrintGoalTable("The same with fresh result memory; peer: memcpy into fresh memory (information)",
                 times,
                 {
                     fresh("downsample by 2 (RGB)", "downsample_by_2"),
                     fresh("RGB to grey", "rgb_to_grey"),
                     fresh("crop 3900 x 7200 (RGB)", "crop"),
                     fresh("grey to RGB", "grey_to_rgb"),
                     fresh("8 to 1 bit", "eight_to_one_bit"),
                 });
  PrintGoalTable("Allocating a full-bed image and writing it once; peer: the write into a reused buffer",
                 times,
                 {
                     {"fresh memory (cache emptied)", "allocate_write_fresh", Memcpy(rgb, false), 2.0,
                      "issue goal"},
                     {"released buffer reused", "allocate_write", Memcpy(rgb, false), 2.0, "issue goal"},
                 });
  return 0;
}
