/*
 * Builds repeatable test images for each pixel format and compares what comes back from a TIFF
 * file with what went in. A Kind selects the format, MakeImage fills a bitmap of it from a seeded
 * generator, and ExpectSameImage checks the format, placement, palette and pixels of two bitmaps.
 * Both use TailBits to leave out the unused bits at the end of a line, since a file need not keep
 * them. FindTool looks up an external program.
 */
#pragma once

// Images and checks shared by the TIFF tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "imaging/bitmap.h"
#include "testsupport/run_command.h"

namespace tiff_test {

struct Kind {
  const char* name;
  int32_t pixelType;
  // Bits per sample, not per pixel: an RGB pixel of kRgb8 takes 24.
  int16_t bits;
};

inline void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

inline constexpr Kind kGrey1{"Grey1", BITMAPTYPE_GRAY, 1};
inline constexpr Kind kGrey4{"Grey4", BITMAPTYPE_GRAY, 4};
inline constexpr Kind kGrey8{"Grey8", BITMAPTYPE_GRAY, 8};
inline constexpr Kind kGrey16{"Grey16", BITMAPTYPE_GRAY, 16};
inline constexpr Kind kRgb8{"Rgb8", BITMAPTYPE_RGB, 8};
inline constexpr Kind kRgb16{"Rgb16", BITMAPTYPE_RGB, 16};
inline constexpr Kind kPalette1{"Palette1", BITMAPTYPE_PALETTE, 1};
inline constexpr Kind kPalette4{"Palette4", BITMAPTYPE_PALETTE, 4};
inline constexpr Kind kPalette8{"Palette8", BITMAPTYPE_PALETTE, 8};
inline constexpr Kind kPalette16{"Palette16", BITMAPTYPE_PALETTE, 16};

// Bits of the last byte of a line that carry pixels (all when 0).
inline int TailBits(const MBitmap& image) {
  // Nine one-bit pixels leave 1. The 64-bit product keeps wide images from overflowing.
  return static_cast<int>((int64_t{image.GetBitsPerPixel()} * image.GetWidth()) % 8);
}

// An image of scan-like content (gradient, noise, flat runs), unused bits of
// each line zero, a palette for palette images.
inline std::unique_ptr<MBitmap> MakeImage(const Kind& kind, int32_t width, int32_t height,
                                          float origin = 0.0f, unsigned seed = 1,
                                          float resolution = 300.0f) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(kind.pixelType);
  image->SetBitsPerSample(kind.bits);
  image->SetWidth(width);
  image->SetHeight(height);
  image->SetXResolution(resolution);
  // The vertical resolution and origin are twice the horizontal ones, so swapped axes show up in a
  // comparison, except for an origin of 0.
  image->SetYResolution(resolution * 2);
  image->SetXOrigin(origin);
  image->SetYOrigin(origin * 2);
  if (kind.pixelType == BITMAPTYPE_PALETTE) {
    MPalette palette;
    int32_t colors = 1 << kind.bits;
    palette.SetSize(colors);
    for (int32_t i = 0; i < colors; ++i) {
      // The casts wrap in large palettes: at i = 37 the first product is 66563, stored as 1027.
      palette.SetEntry(i, {1, static_cast<uint16_t>(i), static_cast<uint16_t>(i * 257 * 7),
                           static_cast<uint16_t>(65535 - i * 100), static_cast<uint16_t>(i * 3)});
    }
    image->SetPalette(palette);
  }
  if (image->AllocateData() != MR_OKAY) return nullptr;
  std::mt19937 random(seed);
  int32_t lineBytes = image->GetLineDataBytes();
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* line = image->GetData() + static_cast<size_t>(y) * image->GetBytesPerLine();
    for (int32_t x = 0; x < image->GetBytesPerLine(); ++x) {
      bool flat = (x / 40 + y / 3) % 4 == 0;
      line[x] = static_cast<uint8_t>(flat ? 0x5A : (x * 3 + y) / 2 + random() % 9);
    }
    // Shifting 0xFF00 right leaves that many high bits set in the low byte: 0xF0 for 4, 0x80 for
    // 1.
    if (TailBits(*image) != 0) line[lineBytes - 1] &= static_cast<uint8_t>(0xFF00 >> TailBits(*image));
  }
  return image;
}

// Same format, placement and pixels (unused bits of a line ignored).
inline void ExpectSameImage(const MBitmap& expected, const MBitmap& actual) {
  // A failed ASSERT leaves only this function, not the calling test. The sizes must match before
  // the loops below may index both images.
  ASSERT_EQ(actual.GetPixelType(), expected.GetPixelType());
  ASSERT_EQ(actual.GetBitsPerSample(), expected.GetBitsPerSample());
  ASSERT_EQ(actual.GetWidth(), expected.GetWidth());
  ASSERT_EQ(actual.GetHeight(), expected.GetHeight());
  // Resolutions are expected back as whole numbers, cut and not rounded: 300.7 becomes 300.
  EXPECT_EQ(actual.GetXResolution(), static_cast<float>(static_cast<int32_t>(expected.GetXResolution())));
  EXPECT_EQ(actual.GetYResolution(), static_cast<float>(static_cast<int32_t>(expected.GetYResolution())));
  EXPECT_FLOAT_EQ(actual.GetXOrigin(), expected.GetXOrigin());
  EXPECT_FLOAT_EQ(actual.GetYOrigin(), expected.GetYOrigin());
  if (expected.GetPixelType() == BITMAPTYPE_PALETTE) {
    MPalette a;
    MPalette b;
    expected.GetPalette(a);
    actual.GetPalette(b);
    EXPECT_TRUE(a == b) << "palette differs";
  }
  int32_t lineBytes = expected.GetLineDataBytes();
  uint8_t tailMask = TailBits(expected) == 0 ? 0xFF : static_cast<uint8_t>(0xFF00 >> TailBits(expected));
  for (int32_t y = 0; y < expected.GetHeight(); ++y) {
    // Each image steps by its own line length, so the two may be padded differently.
    const uint8_t* a = expected.GetData() + static_cast<size_t>(y) * expected.GetBytesPerLine();
    const uint8_t* b = actual.GetData() + static_cast<size_t>(y) * actual.GetBytesPerLine();
    for (int32_t x = 0; x < lineBytes; ++x) {
      uint8_t mask = x == lineBytes - 1 ? tailMask : 0xFF;
      if ((a[x] & mask) != (b[x] & mask)) {
        FAIL() << "line " << y << " byte " << x << ": expected " << int{a[x] & mask} << ", got "
               << int{b[x] & mask};
      }
    }
  }
}

// Full path of a program on the PATH, or "" when there is none.
inline std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    // The first folder in PATH order that has the name wins.
    if (std::filesystem::exists(candidate)) return candidate.string();
  }
  return "";
}

}  // namespace tiff_test
