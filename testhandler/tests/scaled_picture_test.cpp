/*
 * Checks ScaledPicture, which turns a bitmap into 8-bit RGB whose long side stays within a limit.
 * The parameterised test fills a 2 x 2 bitmap sample by sample and shrinks it to one pixel, so the
 * expected mean can be worked out by hand. The other tests look at the size of larger results and
 * at inputs that give no picture.
 */
#include "testhandler/scaled_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/palette.h"

namespace {

struct PictureCase {
  const char* name;
  int32_t pixelType;
  int32_t depthCode;
  // Samples of the 2 x 2 image, pixel by pixel, each pixel's samples in turn.
  std::vector<uint16_t> samples;
  // The one pixel of the picture with a long side of 1.
  std::vector<uint8_t> mean;
};

// Type, depth and size are set before AllocateData, since the amount of memory follows from them.
// The caller fills the samples. EXPECT is used because ASSERT cannot stand in a function that
// returns a value.
std::unique_ptr<MBitmap> Image(int32_t pixelType, int32_t depthCode, int width, int height) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(pixelType);
  image->SetDepthCode(depthCode);
  image->SetWidth(width);
  image->SetHeight(height);
  EXPECT_EQ(image->AllocateData(), MR_OKAY);
  return image;
}

class ScaledPictureKinds : public ::testing::TestWithParam<PictureCase> {};

// Every kind of image gives its colours at full 8-bit range, the box's mean rounded.
TEST_P(ScaledPictureKinds, MeanOfTheBoxAtFullRange) {
  const PictureCase& c = GetParam();
  auto image = Image(c.pixelType, c.depthCode, 2, 2);
  if (c.pixelType == BITMAPTYPE_PALETTE) {
    MPalette palette;
    palette.SetSize(2);
    palette.SetEntry(0, {1, 0, 0, 0, 0});
    palette.SetEntry(1, {1, 1, 255, 128, 0});
    image->SetPalette(palette);
  }
  const int perPixel = image->GetSamplesPerPixel();
  for (int i = 0; i < 4; ++i) {
    // Pixels run row by row: i = 2 is x 0, y 1, and in an RGB image its samples start at index 3 *
    // 2 = 6.
    image->SetPosition(i % 2, i / 2);
    for (int s = 0; s < perPixel; ++s) image->SetSample(c.samples[perPixel * i + s], s);
  }
  // A limit above the long side does not enlarge: 2 x 2 stays 2 x 2.
  const RgbPicture full = ScaledPicture(*image, 800);
  EXPECT_EQ(full.width, 2);
  EXPECT_EQ(full.height, 2);
  const RgbPicture one = ScaledPicture(*image, 1);
  ASSERT_EQ(one.width, 1);
  ASSERT_EQ(one.height, 1);
  EXPECT_EQ(one.pixels, c.mean);
}

// Halves round up: Grey8 has 102 / 4 = 25.5 and expects 26. Grey4 first stretches 15 to 255, and
// 255 / 4 = 63.75 becomes 64. In the Palette row two of the four pixels have the colour 255, 128,
// 0, hence 128, 64, 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledPictureKinds,
    ::testing::Values(PictureCase{"Grey1", BITMAPTYPE_GRAY, BITDEPTH_1, {1, 0, 1, 1}, {191, 191, 191}},
                      PictureCase{"Grey4", BITMAPTYPE_GRAY, BITDEPTH_4, {15, 0, 0, 0}, {64, 64, 64}},
                      PictureCase{"Grey8", BITMAPTYPE_GRAY, BITDEPTH_8, {10, 20, 30, 42}, {26, 26, 26}},
                      PictureCase{"Grey16", BITMAPTYPE_GRAY, BITDEPTH_16, {65535, 0, 65535, 0}, {128, 128, 128}},
                      PictureCase{"Rgb8", BITMAPTYPE_RGB, BITDEPTH_8,
                                  {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}, {128, 128, 128}},
                      PictureCase{"Rgb16", BITMAPTYPE_RGB, BITDEPTH_16,
                                  {65535, 0, 0, 65535, 0, 0, 65535, 0, 0, 65535, 0, 0}, {255, 0, 0}},
                      PictureCase{"Palette", BITMAPTYPE_PALETTE, BITDEPTH_8, {1, 1, 0, 0}, {128, 64, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The long side becomes the limit and the other keeps the proportion; bars
// finer than a picture pixel average to grey instead of aliasing.
TEST(ScaledPicture, BoxFilterToTheLongSide) {
  auto bars = Image(BITMAPTYPE_GRAY, BITDEPTH_8, 1600, 870);
  for (int y = 0; y < 870; ++y)
    for (int x = 0; x < 1600; ++x) bars->GetData()[y * bars->GetBytesPerLine() + x] = x % 2 ? 255 : 0;
  const RgbPicture picture = ScaledPicture(*bars, 800);
  EXPECT_EQ(picture.width, 800);
  EXPECT_EQ(picture.height, 435);
  ASSERT_EQ(picture.pixels.size(), 3u * 800 * 435);
  // Each 2 x 2 box holds two pixels of 0 and two of 255, a mean of 127.5 that rounds to 128.
  for (uint8_t value : picture.pixels) ASSERT_EQ(value, 128);

  auto tall = Image(BITMAPTYPE_RGB, BITDEPTH_8, 300, 870);
  const RgbPicture upright = ScaledPicture(*tall, 800);
  // 300 * 800 / 870 is 275.86, so the short side is cut down to a whole number, not rounded.
  EXPECT_EQ(upright.width, 275);
  EXPECT_EQ(upright.height, 800);
}

TEST(ScaledPicture, ImageWithoutPixelsGivesNoPicture) {
  MBitmap empty;
  EXPECT_TRUE(ScaledPicture(empty, 800).pixels.empty());
  auto image = Image(BITMAPTYPE_GRAY, BITDEPTH_8, 3, 3);
  EXPECT_TRUE(ScaledPicture(*image, 0).pixels.empty());
}

}  // namespace
