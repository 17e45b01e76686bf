// The built resource library, loaded as the program loads it, against the
// tables and pictures it is made from, compiled into this test. On Windows
// the library is the system's resources: strings, dialog templates, bitmaps
// and icons read back into the same layouts and pictures.
#include "app/resource_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/resource_ids.h"
#include "imaging/zlib_stream.h"
#include "resources/dialogs.h"
#include "resources/images.h"
#include "resources/string_table.h"
#include "resources/tests/same_layout.h"

namespace {

struct Rgba {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // 4 bytes a pixel, rows top-down
};

// Only the first byte needs the cast: shifted left by 24 as an int it could reach the sign bit,
// while the others stay below 2^24. Bytes 00 00 01 02 give 258.
uint32_t BigEndian32(const uint8_t* at) { return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

// A non-interlaced 8-bit RGB or RGBA PNG file as RGBA pixels; empty when it
// is anything else.
Rgba DecodeRgba(std::span<const uint8_t> png) {
  Rgba image;
  int channels = 0;
  std::vector<uint8_t> compressed;
  // The walk starts behind the 8-byte signature. A chunk takes 12 bytes besides its body: length
  // and type before it, a checksum after it.
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t length = BigEndian32(&png[at]);
    // The loop condition keeps the subtraction from wrapping, so even a huge length is caught
    // before the body is read.
    if (length > png.size() - at - 12) return {};
    const std::string_view type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    const uint8_t* body = &png[at + 8];
    if (type == "IHDR") {
      image.width = BigEndian32(body);
      image.height = BigEndian32(body + 4);
      // Zero channels stands for a format not handled here; it is also what a file without a
      // header chunk leaves, and both are turned away below.
      channels = body[8] != 8 || body[12] != 0 ? 0 : body[9] == 6 ? 4 : body[9] == 2 ? 3 : 0;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), body, body + length);
    }
    at += 12 + size_t{length};
  }
  if (channels == 0 || image.width > 4096 || image.height > 4096) return {};
  const size_t rowBytes = size_t{image.width} * channels;
  // Each row has one extra byte in front, the number of its filter.
  std::vector<uint8_t> rows((rowBytes + 1) * image.height);
  if (!zlib_stream::UncompressExact(compressed.data(), compressed.size(), rows.data(), rows.size())) return {};
  // The row above the first counts as zeros, which the fresh vector supplies.
  std::vector<uint8_t> previous(rowBytes), row(rowBytes);
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* line = &rows[y * (rowBytes + 1)];
    for (size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= size_t(channels) ? row[i - channels] : 0;
      const int up = previous[i];
      const int upLeft = i >= size_t(channels) ? previous[i - channels] : 0;
      int predicted = 0;
      switch (line[0]) {
        case 1: predicted = left; break;
        case 2: predicted = up; break;
        case 3: predicted = (left + up) / 2; break;
        case 4: {
          const int p = left + up - upLeft;
          const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
          // Ties go to left, then up. With left 10, up 20 and upLeft 15, p is 15 and the distances
          // are 5, 5 and 0, so upLeft is taken.
          predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
          break;
        }
      }
      // The sum is kept modulo 256, as PNG filters require: 250 + 10 becomes 4.
      row[i] = static_cast<uint8_t>(line[1 + i] + predicted);
    }
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* pixel = &row[size_t{x} * channels];
      // RGB pixels get alpha 255, so a picture compares equal whether it was stored with or
      // without an opaque alpha channel.
      image.pixels.insert(image.pixels.end(), {pixel[0], pixel[1], pixel[2], channels == 4 ? pixel[3] : uint8_t{255}});
    }
    previous.swap(row);
  }
  return image;
}

class RealLibrary : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One loaded library serves all tests of the suite.
    s_library = new ResourceLibrary;
    ASSERT_TRUE(s_library->Load()) << s_library->ErrorCode();
  }
  static void TearDownTestSuite() { delete s_library; }

  static ResourceLibrary* s_library;
};

ResourceLibrary* RealLibrary::s_library = nullptr;

TEST_F(RealLibrary, HoldsEveryStringOfTheTable) {
  for (const auto& [id, text] : scanvet_res::Strings()) EXPECT_EQ(s_library->String(id), text) << id;
  EXPECT_EQ(s_library->String(106), std::nullopt) << "between two of the table's";
  EXPECT_EQ(s_library->String(0), std::nullopt);
}

TEST_F(RealLibrary, HoldsEachDialogItemByItem) {
  for (const auto& [id, layout] : scanvet_res::Dialogs()) {
    SCOPED_TRACE("dialog " + std::to_string(id));
    const ScanvetResDialogTemplate* read = s_library->Dialog(id);
    ASSERT_NE(read, nullptr);
    // The pointers are compared, not the contents: a second call must give the very same object.
    EXPECT_EQ(s_library->Dialog(id), read) << "read once, the same layout after";
    ExpectSameLayout(*read, layout);
  }
  EXPECT_EQ(s_library->Dialog(101), nullptr);
}

TEST_F(RealLibrary, HoldsEveryPictureAndIconPixelForPixel) {
  for (int id : {res::kTestImagePicture, res::kScannerGlassPicture, res::kSmallTestImagePicture, res::kHandDownIcon,
                 res::kArrowRightIcon, res::kTickIcon, res::kCrossIcon, res::kProgramIcon}) {
    SCOPED_TRACE("image " + std::to_string(id));
    const auto png = s_library->Image(id);
    ASSERT_TRUE(png);
    const Rgba read = DecodeRgba(*png);
    const Rgba drawn = DecodeRgba(scanvet_res::ImagePng(id));
    // Without this, two pictures that both failed to decode would be empty and pass as equal.
    ASSERT_FALSE(drawn.pixels.empty());
    EXPECT_EQ(read.width, drawn.width);
    EXPECT_EQ(read.height, drawn.height);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the pixel bytes.
    EXPECT_TRUE(read.pixels == drawn.pixels);
  }
  EXPECT_EQ(s_library->Image(187), std::nullopt);
}

}  // namespace
