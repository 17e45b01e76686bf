// TIFF speed against its peers, timed in the same run:
//  - uncompressed write and read of a 5100 x 8400 RGB scan next to plain
//    write/read of the same bytes in the same folder (goal: ratio <= 1.2);
//  - our LZW and PackBits coders next to libtiff's on the same image and
//    strips (goal: ratio <= 1.0).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/codec.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "platform/file_system.h"
#include "testsupport/byte_streams.h"

namespace {

constexpr int32_t kWidth = 5100;
constexpr int32_t kHeight = 8400;
constexpr size_t kRowBytes = 3 * kWidth;
constexpr int32_t kRowsPerStrip = 8;

// A scan: smooth gradients per channel plus sensor noise.
const MBitmap& Scan() {
  static const std::unique_ptr<MBitmap> image = [] {
    auto made = std::make_unique<MBitmap>();
    made->SetPixelType(BITMAPTYPE_RGB);
    made->SetBitsPerSample(8);
    made->SetWidth(kWidth);
    made->SetHeight(kHeight);
    made->AllocateData();
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 2.0f);
    for (int32_t y = 0; y < kHeight; ++y) {
      uint8_t* line = made->GetData() + static_cast<size_t>(y) * kRowBytes;
      for (int32_t x = 0; x < kWidth; ++x) {
        float base[3] = {40.0f + 180.0f * x / kWidth, 30.0f + 200.0f * y / kHeight,
                         128.0f + 60.0f * (x + y) / (kWidth + kHeight)};
        for (int c = 0; c < 3; ++c) {
          line[3 * x + c] = static_cast<uint8_t>(std::clamp(base[c] + noise(random), 0.0f, 255.0f));
        }
      }
    }
    return made;
  }();
  return *image;
}

std::string Folder() {
  static const std::string folder = [] {
    auto path = std::filesystem::current_path() / "bench_tiff_files";
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

std::string OurPath() { return Folder() + "/ours.tif"; }
std::string PlainPath() { return Folder() + "/plain.raw"; }

size_t ImageBytes() { return kRowBytes * kHeight; }

// Both writers make a new file: replacing one by truncation costs differently
// on some file systems, and that is not what is measured here.
void RemoveUntimed(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  std::filesystem::remove(path);
  state.ResumeTiming();
}

void OurWrite(benchmark::State& state) {
  MBitmap& image = const_cast<MBitmap&>(Scan());
  for (auto _ : state) {
    RemoveUntimed(state, OurPath());
    if (SaveBitmapAsTiff(OurPath().c_str(), &image) != MR_OKAY) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

void PlainWrite(benchmark::State& state) {
  const MBitmap& image = Scan();
  for (auto _ : state) {
    RemoveUntimed(state, PlainPath());
    platform::RawFile file;
    file.Open(PlainPath(), platform::RawFile::kReadWrite | platform::RawFile::kCreate |
                               platform::RawFile::kTruncate);
    if (file.Write(image.GetData(), ImageBytes()) != static_cast<int64_t>(ImageBytes())) {
      state.SkipWithError("write failed");
    }
    file.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

void OurRead(benchmark::State& state) {
  SaveBitmapAsTiff(OurPath().c_str(), const_cast<MBitmap*>(&Scan()));
  for (auto _ : state) {
    MDiskFile file(OurPath().c_str());
    MTiffReader reader(&file);
    MBitmap* image = nullptr;
    if (reader.Open() != MR_OKAY || reader.Read(&image) != MR_OKAY) state.SkipWithError("read failed");
    reader.Close();
    benchmark::DoNotOptimize(image);
    delete image;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

void PlainRead(benchmark::State& state) {
  {
    platform::RawFile file;
    file.Open(PlainPath(), platform::RawFile::kWrite | platform::RawFile::kCreate |
                               platform::RawFile::kTruncate);
    file.Write(Scan().GetData(), ImageBytes());
  }
  for (auto _ : state) {
    // A new buffer each time, as the reader returns a new image.
    auto* buffer = static_cast<uint8_t*>(std::malloc(ImageBytes()));
    platform::RawFile file;
    file.Open(PlainPath(), platform::RawFile::kRead);
    if (file.Read(buffer, ImageBytes()) != static_cast<int64_t>(ImageBytes())) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(buffer);
    std::free(buffer);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

// --- codecs -----------------------------------------------------------------

int32_t StripCount() { return (kHeight + kRowsPerStrip - 1) / kRowsPerStrip; }
int32_t RowsIn(int32_t strip) { return std::min(kRowsPerStrip, kHeight - strip * kRowsPerStrip); }

// Every strip encoded; `ends` marks where each strip's data ends.
struct Encoded {
  std::vector<uint8_t> bytes;
  std::vector<size_t> ends;
};

Encoded OurEncode(Codec& codec) {
  Encoded out;
  MemorySink sink;
  sink.bytes.reserve(ImageBytes());
  const uint8_t* data = Scan().GetData();
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    codec.BeginStrip(sink);
    for (int32_t row = 0; row < RowsIn(strip); ++row) {
      codec.EncodeRow(data + (static_cast<size_t>(strip) * kRowsPerStrip + row) * kRowBytes, kRowBytes);
    }
    codec.EndStrip();
    out.ends.push_back(sink.bytes.size());
  }
  out.bytes = std::move(sink.bytes);
  return out;
}

void OurEncodeBench(benchmark::State& state, uint16_t compression) {
  auto codec = MakeCodec(compression, 1, 3, kRowBytes);
  size_t size = 0;
  for (auto _ : state) size = OurEncode(*codec).bytes.size();
  state.counters["ratio"] = static_cast<double>(ImageBytes()) / static_cast<double>(size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

void OurDecodeBench(benchmark::State& state, uint16_t compression) {
  auto codec = MakeCodec(compression, 1, 3, kRowBytes);
  Encoded encoded = OurEncode(*codec);
  std::vector<uint8_t> out(ImageBytes());
  for (auto _ : state) {
    size_t start = 0;
    for (int32_t strip = 0; strip < StripCount(); ++strip) {
      MemorySource source(encoded.bytes.data() + start, encoded.ends[static_cast<size_t>(strip)] - start);
      codec->DecodeStrip(source, out.data() + static_cast<size_t>(strip) * kRowsPerStrip * kRowBytes,
                         static_cast<size_t>(RowsIn(strip)) * kRowBytes);
      start = encoded.ends[static_cast<size_t>(strip)];
    }
    benchmark::DoNotOptimize(out.data());
  }
  if (std::memcmp(out.data(), Scan().GetData(), ImageBytes()) != 0) state.SkipWithError("decoded other pixels");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

// A TIFF file in memory for libtiff.
struct MemoryTiff {
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

tsize_t MemRead(thandle_t h, tdata_t data, tsize_t size) {
  auto* m = static_cast<MemoryTiff*>(h);
  size_t n = std::min(static_cast<size_t>(size), m->bytes.size() - std::min(m->position, m->bytes.size()));
  std::memcpy(data, m->bytes.data() + m->position, n);
  m->position += n;
  return static_cast<tsize_t>(n);
}
tsize_t MemWrite(thandle_t h, tdata_t data, tsize_t size) {
  auto* m = static_cast<MemoryTiff*>(h);
  size_t end = m->position + static_cast<size_t>(size);
  if (m->bytes.size() < end) m->bytes.resize(end);
  std::memcpy(m->bytes.data() + m->position, data, static_cast<size_t>(size));
  m->position = end;
  return size;
}
toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<MemoryTiff*>(h);
  size_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->position : m->bytes.size();
  m->position = base + static_cast<size_t>(offset);
  return m->position;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<MemoryTiff*>(h)->bytes.size(); }
int MemMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void MemUnmap(thandle_t, tdata_t, toff_t) {}

TIFF* OpenMemory(MemoryTiff& m, const char* mode) {
  m.position = 0;
  return TIFFClientOpen("memory", mode, &m, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                        MemUnmap);
}

void LibtiffEncode(MemoryTiff& m, uint16_t compression) {
  m.bytes.clear();
  m.bytes.reserve(ImageBytes());
  TIFF* tiff = OpenMemory(m, "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  const uint8_t* data = Scan().GetData();
  for (int32_t strip = 0; strip < StripCount(); ++strip) {
    TIFFWriteEncodedStrip(tiff, static_cast<uint32_t>(strip),
                          const_cast<uint8_t*>(data) + static_cast<size_t>(strip) * kRowsPerStrip * kRowBytes,
                          static_cast<tmsize_t>(RowsIn(strip)) * static_cast<tmsize_t>(kRowBytes));
  }
  TIFFClose(tiff);
}

void LibtiffEncodeBench(benchmark::State& state, uint16_t compression) {
  MemoryTiff m;
  for (auto _ : state) LibtiffEncode(m, compression);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

void LibtiffDecodeBench(benchmark::State& state, uint16_t compression) {
  MemoryTiff m;
  LibtiffEncode(m, compression);
  std::vector<uint8_t> out(ImageBytes());
  for (auto _ : state) {
    TIFF* tiff = OpenMemory(m, "r");
    for (int32_t strip = 0; strip < StripCount(); ++strip) {
      TIFFReadEncodedStrip(tiff, static_cast<uint32_t>(strip),
                           out.data() + static_cast<size_t>(strip) * kRowsPerStrip * kRowBytes, -1);
    }
    TIFFClose(tiff);
    benchmark::DoNotOptimize(out.data());
  }
  if (std::memcmp(out.data(), Scan().GetData(), ImageBytes()) != 0) state.SkipWithError("decoded other pixels");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * ImageBytes()));
}

// Keeps each run's time so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      std::string name = run.benchmark_name();
      times[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  TIFFSetWarningHandler(nullptr);
  const std::pair<const char*, const char*> pairs[] = {
      {"OurWriteUncompressed", "PlainWrite"},       {"OurReadUncompressed", "PlainRead"},
      {"OurLzwEncode", "LibtiffLzwEncode"},         {"OurLzwDecode", "LibtiffLzwDecode"},
      {"OurPackBitsEncode", "LibtiffPackBitsEncode"}, {"OurPackBitsDecode", "LibtiffPackBitsDecode"},
  };
  auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(1.0); };
  ms(benchmark::RegisterBenchmark("OurWriteUncompressed", OurWrite));
  ms(benchmark::RegisterBenchmark("PlainWrite", PlainWrite));
  ms(benchmark::RegisterBenchmark("OurReadUncompressed", OurRead));
  ms(benchmark::RegisterBenchmark("PlainRead", PlainRead));
  ms(benchmark::RegisterBenchmark("OurLzwEncode", OurEncodeBench, TIFF_COMPRESSION_LZW));
  ms(benchmark::RegisterBenchmark("LibtiffLzwEncode", LibtiffEncodeBench, COMPRESSION_LZW));
  ms(benchmark::RegisterBenchmark("OurLzwDecode", OurDecodeBench, TIFF_COMPRESSION_LZW));
  ms(benchmark::RegisterBenchmark("LibtiffLzwDecode", LibtiffDecodeBench, COMPRESSION_LZW));
  ms(benchmark::RegisterBenchmark("OurPackBitsEncode", OurEncodeBench, TIFF_COMPRESSION_PACKBITS));
  ms(benchmark::RegisterBenchmark("LibtiffPackBitsEncode", LibtiffEncodeBench, COMPRESSION_PACKBITS));
  ms(benchmark::RegisterBenchmark("OurPackBitsDecode", OurDecodeBench, TIFF_COMPRESSION_PACKBITS));
  ms(benchmark::RegisterBenchmark("LibtiffPackBitsDecode", LibtiffDecodeBench, COMPRESSION_PACKBITS));
  benchmark::Initialize(&argc, argv);
  Scan();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nratio (ours / peer; goals: uncompressed <= 1.2, codecs <= 1.0)\n");
  for (const auto& [ours, peer] : pairs) {
    if (reporter.times.count(ours) == 0 || reporter.times.count(peer) == 0) continue;
    std::printf("  %-22s / %-22s %6.3f\n", ours, peer, reporter.times[ours] / reporter.times[peer]);
  }
  std::filesystem::remove_all(Folder());
  return 0;
}
