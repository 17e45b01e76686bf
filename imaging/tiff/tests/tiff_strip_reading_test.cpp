// How the reader fetches compressed strips from the file: many strips a
// read where they lie one after another, and the same pixels wherever and
// in whatever order the strips are stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/codec.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tests/tiff_file_builder.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "testsupport/byte_streams.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::GreyFile;

// Grey noise with short runs, as scans have.
std::vector<uint8_t> Noise(size_t bytes, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> pixels(bytes);
  for (size_t i = 0; i < bytes; ++i) {
    pixels[i] = i > 0 && random() % 4 == 0 ? pixels[i - 1] : static_cast<uint8_t>(random());
  }
  return pixels;
}

uint8_t Mirrored(uint8_t b) {
  uint8_t m = 0;
  for (int bit = 0; bit < 8; ++bit) m = static_cast<uint8_t>(m | ((b >> bit) & 1) << (7 - bit));
  return m;
}

enum class Placement {
  kInOrder,      // one after another, as our writer stores them
  kReversed,     // the last strip first
  kGaps,         // other bytes between the strips
  kShared,       // every other strip reuses the data of the one before
  kNoCounts,     // no StripByteCounts
  kCountsOfOne,  // byte counts far too small: the data go on past them
  kLowBitFirst,  // FillOrder 2, the strips' bytes mirrored
};

struct Layout {
  std::string name;
  uint16_t compression;
  uint32_t width;
  uint32_t height;
  uint32_t rowsPerStrip;
  Placement placement;
};

// A grey file of the layout and the pixels it holds.
struct PlacedFile {
  std::string bytes;
  std::vector<uint8_t> pixels;
};

PlacedFile Place(const Layout& l) {
  PlacedFile placed;
  placed.pixels = Noise(size_t{l.width} * l.height, l.width + l.height);
  const uint32_t strips = (l.height + l.rowsPerStrip - 1) / l.rowsPerStrip;
  if (l.placement == Placement::kShared) {
    for (uint32_t s = 1; s < strips; s += 2) {
      for (uint32_t row = s * l.rowsPerStrip; row < std::min((s + 1) * l.rowsPerStrip, l.height); ++row) {
        std::memcpy(&placed.pixels[size_t{row} * l.width], &placed.pixels[size_t{row - l.rowsPerStrip} * l.width],
                    l.width);
      }
    }
  }
  std::vector<std::vector<uint8_t>> coded(strips);
  auto codec = MakeCodec(l.compression, 1, 1, l.width);
  for (uint32_t s = 0; s < strips; ++s) {
    MemorySink sink;
    codec->BeginStrip(sink);
    for (uint32_t row = s * l.rowsPerStrip; row < std::min((s + 1) * l.rowsPerStrip, l.height); ++row) {
      codec->EncodeRow(&placed.pixels[size_t{row} * l.width], l.width);
    }
    codec->EndStrip();
    coded[s] = std::move(sink.bytes);
    if (l.placement == Placement::kLowBitFirst) {
      std::transform(coded[s].begin(), coded[s].end(), coded[s].begin(), Mirrored);
    }
  }
  std::vector<uint32_t> order(strips);
  std::iota(order.begin(), order.end(), 0);
  if (l.placement == Placement::kReversed) std::reverse(order.begin(), order.end());

  // The data and where each strip starts in them.
  std::vector<uint8_t> data;
  std::vector<uint32_t> starts(strips), counts(strips);
  for (uint32_t s : order) {
    if (l.placement == Placement::kShared && s % 2 == 1) {
      starts[s] = starts[s - 1];
    } else {
      if (l.placement == Placement::kGaps) data.insert(data.end(), 37 + s % 5, 0x80);
      starts[s] = static_cast<uint32_t>(data.size());
      data.insert(data.end(), coded[s].begin(), coded[s].end());
    }
    counts[s] = l.placement == Placement::kCountsOfOne ? 1 : static_cast<uint32_t>(coded[s].size());
  }
  auto build = [&](uint32_t dataAt) {
    std::vector<uint32_t> offsets(strips);
    for (uint32_t s = 0; s < strips; ++s) offsets[s] = dataAt + starts[s];
    tiff_test::TiffBuilder b = GreyFile(l.width, l.height, data);
    b.Add(259, 3, {l.compression}).Add(273, 4, offsets).Add(278, 4, {l.rowsPerStrip}).Add(279, 4, counts);
    if (l.placement == Placement::kNoCounts) b.Remove(279);
    if (l.placement == Placement::kLowBitFirst) b.Add(266, 3, {2});
    return b.Build();
  };
  // The data start after the tables, whose size does not depend on the offsets.
  std::string first = build(0);
  placed.bytes = build(static_cast<uint32_t>(first.size() - data.size()));
  return placed;
}

class TiffStripReading : public ::testing::TestWithParam<Layout> {
 protected:
  TempFolder m_folder;
};

TEST_P(TiffStripReading, GivesThePixelsWrittenInto) {
  const Layout& l = GetParam();
  PlacedFile placed = Place(l);
  MDiskFile file(m_folder.Write("placed.tif", placed.bytes).c_str());
  MTiffReader reader(&file);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  MBitmap* read = nullptr;
  ASSERT_EQ(reader.Read(&read), MR_OKAY);
  std::unique_ptr<MBitmap> image(read);
  EXPECT_EQ(reader.Close(), MR_OKAY);
  ASSERT_EQ(image->GetWidth(), static_cast<int32_t>(l.width));
  ASSERT_EQ(image->GetHeight(), static_cast<int32_t>(l.height));
  for (uint32_t row = 0; row < l.height; ++row) {
    ASSERT_EQ(std::memcmp(image->GetData() + size_t{row} * static_cast<size_t>(image->GetBytesPerLine()),
                          &placed.pixels[size_t{row} * l.width], l.width),
              0)
        << "row " << row;
  }
}

constexpr uint16_t kPackBits = TIFF_COMPRESSION_PACKBITS;
constexpr uint16_t kLzw = TIFF_COMPRESSION_LZW;

INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffStripReading,
    ::testing::Values(
        // 800 strips of about 700 bytes: the data outgrow one read ahead.
        Layout{"PackBitsLineStrips", kPackBits, 700, 800, 1, Placement::kInOrder},
        Layout{"LzwLineStrips", kLzw, 700, 800, 1, Placement::kInOrder},
        Layout{"PackBitsReversed", kPackBits, 700, 800, 1, Placement::kReversed},
        Layout{"PackBitsGaps", kPackBits, 300, 200, 3, Placement::kGaps},
        Layout{"LzwShared", kLzw, 300, 200, 2, Placement::kShared},
        Layout{"PackBitsNoCounts", kPackBits, 700, 800, 1, Placement::kNoCounts},
        Layout{"LzwCountsOfOne", kLzw, 700, 100, 1, Placement::kCountsOfOne},
        Layout{"PackBitsLowBitFirst", kPackBits, 700, 800, 1, Placement::kLowBitFirst},
        // One strip larger than a read ahead.
        Layout{"PackBitsOneBigStrip", kPackBits, 1000, 700, 700, Placement::kInOrder},
        // More strips than one piece of the strip tables.
        Layout{"LzwManyStrips", kLzw, 5, 9000, 1, Placement::kInOrder},
        Layout{"PackBitsManyStripsReversed", kPackBits, 5, 9000, 1, Placement::kReversed}),
    [](const auto& info) { return info.param.name; });

// A disk file that counts the reads and moves.
class CountingDisk : public MDiskFile {
 public:
  explicit CountingDisk(const char* path) : MDiskFile(path) {}
  MRESULT Read(void* buffer, int32_t size, int32_t* got) override {
    ++calls;
    return MDiskFile::Read(buffer, size, got);
  }
  MRESULT ReadExact(void* buffer, int32_t size) override { return Read(buffer, size, nullptr); }
  MRESULT Seek(int32_t origin, int32_t offset, int32_t* position) override {
    ++calls;
    return MDiskFile::Seek(origin, offset, position);
  }
  MRESULT SeekTo(int32_t origin, int32_t offset) override { return Seek(origin, offset, nullptr); }

  int calls = 0;
};

class TiffStripReadCalls : public ::testing::TestWithParam<uint16_t> {
 protected:
  TempFolder m_folder;
};

// Our writer's full-width RGB files have a strip per line; reading one must
// not cost file calls per strip.
TEST_P(TiffStripReadCalls, AreFewPerManyStrips) {
  const int32_t height = 400;
  auto image = tiff_test::MakeImage(tiff_test::kRgb8, 3000, height);
  ASSERT_TRUE(image);
  std::string path = m_folder / "lines.tif";
  {
    MDiskFile out(path.c_str());
    MTiffWriter writer(&out);
    writer.SetCompression(GetParam());
    ASSERT_EQ(writer.Open(), MR_OKAY);
    ASSERT_EQ(writer.Write(image.get()), MR_OKAY);
    ASSERT_EQ(writer.Close(), MR_OKAY);
  }
  CountingDisk file(path.c_str());
  MTiffReader reader(&file);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  const int opened = file.calls;
  MBitmap* read = nullptr;
  ASSERT_EQ(reader.Read(&read), MR_OKAY);
  std::unique_ptr<MBitmap> back(read);
  EXPECT_LE(file.calls - opened, height / 8);
  EXPECT_EQ(reader.Close(), MR_OKAY);
  tiff_test::ExpectSameImage(*image, *back);
}

INSTANTIATE_TEST_SUITE_P(Compressions, TiffStripReadCalls, ::testing::Values(kLzw, kPackBits),
                         [](const auto& info) { return info.param == kLzw ? "Lzw" : "PackBits"; });

}  // namespace
