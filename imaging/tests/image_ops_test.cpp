/*
 * Runs the imaging operations (crop, conversion, inversion, downsampling and the combined
 * preparation) on small in-memory bitmaps and compares sizes, metadata and raw bytes. A typical
 * test builds a source with MakeImage, fills it with FillPattern, and checks result pixels against
 * source pixels at positions worked out by hand. Images enter an operation in two ways: Process
 * reads a source that stays with the caller, while SetImage followed by Run moves ownership into
 * the operation and out again through the output pointer. Tests that lower the buffer limit share
 * that setting with the rest of the program, so they put it back to SIZE_MAX.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/detail/buffer_heap.h"
#include "imaging/float_rect.h"
#include "imaging/image_ops.h"
#include "imaging/tests/image_fixtures.h"

namespace {

using imaging_test::FillPattern;
using imaging_test::Format;
using imaging_test::MakeImage;
using imaging_test::SampleAt;
using imaging_test::SetSampleAt;

// Takes over a raw result so that it is deleted when the test ends, even after a failed ASSERT. A
// null pointer gives an empty owner, which the ASSERT_NE checks rely on. Don't pass a pointer that
// something else still owns.
std::unique_ptr<MBitmap> Own(MBitmap* image) { return std::unique_ptr<MBitmap>(image); }

// Copies the whole buffer, padding included. Taken before an operation and compared afterwards, it
// shows a change to any byte of the source, not just to its pixels.
std::vector<uint8_t> Bytes(const MBitmap& image) {
  return {image.GetData(), image.GetData() + image.GetDataSize()};
}

// ---- FloatRect

TEST(FloatRectTest, SetOffsetAndEmptiness) {
  FloatRect rect;
  // Summing the four sides checks the default rectangle in one go; it is expected at zero and
  // counts as empty.
  EXPECT_FLOAT_EQ(rect.left + rect.top + rect.right + rect.bottom, 0.0f);
  EXPECT_TRUE(rect.IsEmpty());
  rect.Set(1.0f, 2.0f, 3.0f, 5.0f);
  // Offset moves both sides of an axis by the same amount: left 1 and right 3 become 1.5 and 3.5,
  // top 2 and bottom 5 become 1 and 4, so the size stays 2 x 3.
  rect.Offset(0.5f, -1.0f);
  EXPECT_FLOAT_EQ(rect.left, 1.5f);
  EXPECT_FLOAT_EQ(rect.right, 3.5f);
  EXPECT_FLOAT_EQ(rect.top, 1.0f);
  EXPECT_FLOAT_EQ(rect.bottom, 4.0f);
  EXPECT_FALSE(rect.IsEmpty());
  rect.Set(1.0f, 1.0f, 1.0f, 2.0f);  // empty only when both extents are
  EXPECT_FALSE(rect.IsEmpty());
  // Reversed on both axes: right 0 lies before left 1 and bottom 2 before top 3. A negative extent
  // counts as empty just as a zero one does.
  rect.Set(1.0f, 3.0f, 0.0f, 2.0f);
  EXPECT_TRUE(rect.IsEmpty());
}

// ---- crop

MRESULT Crop(MBitmap& src, float l, float t, float r, float b, int32_t units,
             std::unique_ptr<MBitmap>& out) {
  // Wraps one crop with a fresh operation. The result starts as null, so a refused crop that
  // writes nothing leaves the caller's pointer empty.
  MCropOp crop;
  crop.SetRect(l, t, r, b);
  crop.SetUnits(units);
  MBitmap* result = nullptr;
  const MRESULT code = crop.Process(&src, &result);
  out.reset(result);
  return code;
}

TEST(CropTest, InchesGiveSizeContentAndOrigin) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 400, 500, LINEALIGN_DWORD});
  FillPattern(*src);
  src->SetXOrigin(2.0f);
  src->SetYOrigin(3.0f);
  const auto before = Bytes(*src);
  std::unique_ptr<MBitmap> out;
  ASSERT_EQ(Crop(*src, 0.5f, 0.5f, 1.0f, 1.5f, CROPUNITS_INCHES, out), MR_OKAY);
  EXPECT_EQ(out->GetWidth(), 150);
  EXPECT_EQ(out->GetHeight(), 300);
  EXPECT_FLOAT_EQ(out->GetXOrigin(), 2.5f);
  EXPECT_FLOAT_EQ(out->GetYOrigin(), 3.5f);
  EXPECT_EQ(out->GetAlignment(), LINEALIGN_DWORD);
  EXPECT_EQ(out->GetBytesPerLine(), 152);
  // First, second and last positions are enough to show a wrong start, a wrong step between lines
  // or a short copy at the end.
  for (int32_t y : {0, 1, 299}) {
    for (int32_t x : {0, 1, 149}) {
      ASSERT_EQ(SampleAt(*out, x, y), SampleAt(*src, x + 150, y + 150));
    }
  }
  // Cropping reads the source only: neither its bytes nor its line layout may change.
  EXPECT_EQ(Bytes(*src), before);
  EXPECT_EQ(src->GetAlignment(), LINEALIGN_DWORD);
}

TEST(CropTest, ClipsToTheImage) {
  auto src = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 30, 20});
  FillPattern(*src);
  std::unique_ptr<MBitmap> out;
  ASSERT_EQ(Crop(*src, -5.0f, 15.0f, 40.0f, 100.0f, CROPUNITS_PIXELS, out), MR_OKAY);
  EXPECT_EQ(out->GetWidth(), 30);
  EXPECT_EQ(out->GetHeight(), 5);
  EXPECT_FLOAT_EQ(out->GetXOrigin(), 0.0f);
  EXPECT_FLOAT_EQ(out->GetYOrigin(), 15.0f / 300.0f);
  EXPECT_EQ(0, std::memcmp(out->GetData(), src->GetData() + 15 * 90, 5 * 90));
}

TEST(CropTest, MillimetresUseTheSinglePrecisionFactor) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 400, 10});
  std::unique_ptr<MBitmap> out;
  // 300 * 25.4 * (1/25.4 in single precision) lies just below 300.
  ASSERT_EQ(Crop(*src, 0.0f, 0.0f, 25.4f, 1.0f, CROPUNITS_MILLIMETERS, out), MR_OKAY);
  // Pixel edges are cut down, not rounded: a product just below 300 becomes 299. Computing the
  // factor in double precision or rounding the result would change this width.
  EXPECT_EQ(out->GetWidth(), 299);
  // One millimetre is about 11.8 lines at 300 per inch, so here the image's own 10 lines set the
  // height.
  EXPECT_EQ(out->GetHeight(), 10);
}

// Covers the ways a rectangle can end up without pixels: right of the image, below it, zero width,
// reversed sides, wholly negative, less than one line high (0.5 cuts down to 0), and far outside
// the range of int32_t. Each must be refused with MR_LOGIC_ERROR and no image.
TEST(CropTest, EmptyAfterClippingGivesNoImage) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 30, 20});
  const struct {
    float l, t, r, b;
  } rects[] = {{31, 0, 40, 10},  {0, 20, 10, 30},   {10, 5, 10, 15}, {10, 5, 5, 15},
               {-9, -9, -1, -1}, {0, 0, 30, 0.5f}, {-1e30f, 0, -1e29f, 10}};
  for (const auto& r : rects) {
    std::unique_ptr<MBitmap> out;
    EXPECT_EQ(Crop(*src, r.l, r.t, r.r, r.b, CROPUNITS_PIXELS, out), MR_LOGIC_ERROR)
        << r.l << " " << r.t << " " << r.r << " " << r.b;
    EXPECT_EQ(out, nullptr);
  }
  std::unique_ptr<MBitmap> out;  // far edges clip like near ones
  ASSERT_EQ(Crop(*src, -1e30f, 0, 1e30f, 10, CROPUNITS_PIXELS, out), MR_OKAY);
  EXPECT_EQ(out->GetWidth(), 30);
}

// A missing source or output pointer is a logic error, whereas a result buffer that can't be
// allocated is reported as MR_OUT_OF_MEMORY with no image handed over.
TEST(CropTest, RefusesMissingImagesAndReportsAllocationFailure) {
  MCropOp crop;
  MBitmap* out = nullptr;
  EXPECT_EQ(crop.Process(nullptr, &out), MR_LOGIC_ERROR);
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 600, 600});
  EXPECT_EQ(crop.Process(src.get(), nullptr), MR_LOGIC_ERROR);
  // The 600 x 600 source is allocated before the limit drops to 1000 bytes, so only the crop's own
  // buffer is refused. The limit must be lifted again or later tests could not allocate their
  // images.
  imaging_detail::SetBufferLimit(1000);
  EXPECT_EQ(crop.Process(src.get(), &out), MR_OUT_OF_MEMORY);
  imaging_detail::SetBufferLimit(SIZE_MAX);
  EXPECT_EQ(out, nullptr);
}

// One crop of a 37-pixel line whose pixels are smaller than a byte. x0 and width count pixels, and
// x0 + width may pass 37 to make the crop clip.
struct SubByteCropCase {
  int32_t depthCode;
  int32_t x0;
  int32_t width;
};

class SubByteCropTest : public testing::TestWithParam<SubByteCropCase> {};

// Every pixel of the result is the source pixel x0 further right, and the
// unused bits of each line's last byte are 0.
TEST_P(SubByteCropTest, ShiftsPixelsToTheLineStart) {
  const SubByteCropCase& c = GetParam();
  auto src = MakeImage({BITMAPTYPE_GRAY, c.depthCode, 37, 3, LINEALIGN_WORD});
  FillPattern(*src);
  std::unique_ptr<MBitmap> out;
  ASSERT_EQ(Crop(*src, float(c.x0), 1.0f, float(c.x0 + c.width), 3.0f, CROPUNITS_PIXELS, out),
            MR_OKAY);
  // The case at 33 with width 10 is clipped to the 4 pixels left in the line.
  ASSERT_EQ(out->GetWidth(), std::min(c.width, 37 - c.x0));
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < out->GetWidth(); ++x) {
      ASSERT_EQ(SampleAt(*out, x, y), SampleAt(*src, x + c.x0, y + 1)) << x << "," << y;
    }
    // Finds the partly used last byte. Ten 1-bit pixels fill 8 bits of byte 0 and 2 bits of byte
    // 1, so the mask 0xFF >> 2 = 0x3F selects the six unused bits, which must be 0. When the bits
    // end on a byte edge there is nothing to check.
    const int32_t bits = out->GetWidth() * out->GetBitsPerPixel();
    if (bits % 8 != 0) {
      const uint8_t last = out->GetData()[y * out->GetBytesPerLine() + bits / 8];
      EXPECT_EQ(last & (0xFF >> (bits % 8)), 0);
    }
  }
}

// The start offsets cover a shift inside a byte (3, 7 and 35 at 1 bit, 1 and 33 at 4 bits) and
// starts on a byte edge (0 and 8 at 1 bit, 2 at 4 bits), where no shift is needed. The widths end
// both on and inside a byte.
INSTANTIATE_TEST_SUITE_P(Offsets, SubByteCropTest,
                         testing::Values(SubByteCropCase{BITDEPTH_1, 3, 10},
                                         SubByteCropCase{BITDEPTH_1, 0, 9},
                                         SubByteCropCase{BITDEPTH_1, 8, 16},
                                         SubByteCropCase{BITDEPTH_1, 7, 30},
                                         SubByteCropCase{BITDEPTH_1, 35, 2},
                                         SubByteCropCase{BITDEPTH_4, 1, 5},
                                         SubByteCropCase{BITDEPTH_4, 2, 6},
                                         SubByteCropCase{BITDEPTH_4, 33, 10}));

// Fixes the bit order with a value known by hand. Pixel 3 sits in bit 0x80 >> 3 = 0x10; after a
// crop starting at 3 it is pixel 0 and must sit in 0x80. A mix-up shared by crop and GetSample
// would escape the pixel comparisons but not this one.
TEST(CropTest, OneBitFirstPixelLandsInTheHighBit) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_1, 16, 1});
  src->GetData()[0] = 0x10;  // pixel 3 white
  src->GetData()[1] = 0x00;
  std::unique_ptr<MBitmap> out;
  ASSERT_EQ(Crop(*src, 3.0f, 0.0f, 11.0f, 1.0f, CROPUNITS_PIXELS, out), MR_OKAY);
  EXPECT_EQ(out->GetData()[0], 0x80);
}

TEST(CropTest, WholeBytePixelsByFormat) {
  for (const Format& f : {Format{BITMAPTYPE_RGB, BITDEPTH_8, 9, 4},
                          Format{BITMAPTYPE_XRGB, BITDEPTH_8, 9, 4},
                          Format{BITMAPTYPE_GRAY, BITDEPTH_16, 9, 4},
                          Format{BITMAPTYPE_PALETTE, BITDEPTH_8, 9, 4, LINEALIGN_DWORD}}) {
    auto src = MakeImage(f);
    FillPattern(*src);
    std::unique_ptr<MBitmap> out;
    ASSERT_EQ(Crop(*src, 2.0f, 1.0f, 7.0f, 3.0f, CROPUNITS_PIXELS, out), MR_OKAY);
    const size_t pixel = static_cast<size_t>(src->GetBytesPerPixel());
    for (int32_t y = 0; y < 2; ++y) {
      // Compares five pixels per line and leaves padding out, because source and result can have
      // different strides: the palette case has 12-byte source lines but only 5 pixel bytes per
      // result line.
      EXPECT_EQ(0, std::memcmp(out->GetData() + y * out->GetBytesPerLine(),
                               src->GetData() + (y + 1) * src->GetBytesPerLine() + 2 * pixel,
                               5 * pixel));
    }
  }
}

// ---- conversions

TEST(ConvertTest, TypeCodesMovePixels) {
  MConvertOp op;
  auto rgb = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 3, 2, LINEALIGN_DWORD});
  FillPattern(*rgb);
  // SetPixel writes at the current position, so SetPosition has to come first. The three channels
  // get different values, so that a swapped channel can't pass.
  rgb->SetPosition(1, 1);
  const uint16_t pixel[3] = {10, 200, 30};
  rgb->SetPixel(pixel);
  // Taken after the pixel is set, so that it matches the source the conversions see.
  const auto rgbBytes = Bytes(*rgb);

  // Grey is the green channel alone, not a weighted mix: (10, 200, 30) becomes 200. ConvertType
  // returns byte-aligned lines although the source is DWORD-aligned.
  auto gray = Own(op.ConvertType(rgb.get(), CONVERT_RGB_TO_GRAY));
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->GetPixelType(), BITMAPTYPE_GRAY);
  EXPECT_EQ(gray->GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(SampleAt(*gray, 1, 1), 200);
  EXPECT_EQ(SampleAt(*gray, 2, 0), SampleAt(*rgb, 2, 0, 1));

  auto xrgb = Own(op.ConvertType(rgb.get(), CONVERT_RGB_TO_XRGB));
  ASSERT_NE(xrgb, nullptr);
  EXPECT_EQ(xrgb->GetPixelType(), BITMAPTYPE_XRGB);
  // Points at pixel (1, 1): one line down, then one 4-byte pixel across. An XRGB pixel is stored
  // as a zero pad byte followed by red, green and blue.
  const uint8_t* p = xrgb->GetData() + xrgb->GetBytesPerLine() + 4;
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 10);
  EXPECT_EQ(p[2], 200);
  EXPECT_EQ(p[3], 30);

  auto back = Own(op.ConvertType(xrgb.get(), CONVERT_XRGB_TO_RGB));
  ASSERT_NE(back, nullptr);
  // Three RGB pixels take 9 bytes. The converted image packs its lines at that length, while the
  // source pads them to 12, so the two need different line steps.
  for (int32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(0, std::memcmp(back->GetData() + 9 * y, rgb->GetData() + 12 * y, 9));
  }
  EXPECT_EQ(Bytes(*rgb), rgbBytes);  // the source is kept as it was
  EXPECT_EQ(rgb->GetAlignment(), LINEALIGN_DWORD);

  // Grey pixel 1 fills bytes 3 to 5 of the RGB line, each with the same level.
  auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 1});
  grey->GetData()[1] = 77;
  auto fromGrey = Own(op.ConvertType(grey.get(), CONVERT_GRAY_TO_RGB));
  ASSERT_NE(fromGrey, nullptr);
  EXPECT_EQ(fromGrey->GetData()[3], 77);
  EXPECT_EQ(fromGrey->GetData()[4], 77);
  EXPECT_EQ(fromGrey->GetData()[5], 77);

  // ConvertType returns null instead of an image when the code doesn't fit the source type, when
  // the code is unknown and when there is no source.
  EXPECT_EQ(op.ConvertType(grey.get(), CONVERT_RGB_TO_GRAY), nullptr);  // wrong source type
  EXPECT_EQ(op.ConvertType(grey.get(), 9), nullptr);
  EXPECT_EQ(op.ConvertType(nullptr, CONVERT_GRAY_TO_RGB), nullptr);
}

class RgbGreyWidthTest : public testing::TestWithParam<int32_t> {};

// Widths around the word-wise fast paths: every pixel, and nothing past a line.
TEST_P(RgbGreyWidthTest, GreenIsGreyAndGreyRepeats) {
  const int32_t width = GetParam();
  // The source lines are padded for widths such as 7 (21 bytes in a 24-byte line), while the
  // converted lines are not. A fast path that runs on past the last pixel or uses the wrong stride
  // would spoil a neighbouring line.
  auto rgb = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, width, 3, LINEALIGN_DWORD});
  FillPattern(*rgb);
  MConvertOp op;
  auto grey = Own(op.ConvertType(rgb.get(), CONVERT_RGB_TO_GRAY));
  ASSERT_NE(grey, nullptr);
  // The way back starts from the grey image, so each RGB channel must equal the original green;
  // the source's red and blue are gone by then.
  auto back = Own(op.ConvertType(grey.get(), CONVERT_GRAY_TO_RGB));
  ASSERT_NE(back, nullptr);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint16_t green = SampleAt(*rgb, x, y, 1);
      ASSERT_EQ(SampleAt(*grey, x, y), green) << x << "," << y;
      for (int32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(SampleAt(*back, x, y, c), green) << x << "," << y;
      }
    }
  }
}

// Sits just below, on and above multiples of 8, 16, 32 and 64, where a loop over several pixels
// hands the rest to a byte-by-byte tail. Width 1 has nothing but a tail.
INSTANTIATE_TEST_SUITE_P(Widths, RgbGreyWidthTest,
                         testing::Values(1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 65));

// The table maps each grey level to itself, so the pixel values need no change and the buffers
// must match byte for byte. Four bits give 16 entries, and the top one, index 15, has to reach
// full scale 0xFFFF.
TEST(ConvertTest, GreyToPaletteCopiesBytesAndBuildsGreyTable) {
  MConvertOp op;
  auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_4, 5, 2});
  FillPattern(*grey);
  auto palette = Own(op.ConvertType(grey.get(), CONVERT_GRAY_TO_PALETTE));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetPixelType(), BITMAPTYPE_PALETTE);
  EXPECT_EQ(Bytes(*palette), Bytes(*grey));
  MPalette table;
  palette->GetPalette(table);
  ASSERT_EQ(table.GetSize(), 16);
  MPaletteEntry entry;
  table.GetEntry(15, entry);
  EXPECT_EQ(entry.used, 1);
  EXPECT_EQ(entry.index, 15);
  EXPECT_EQ(entry.green, 0xFFFF);
}

// The table depends only on the type and depth passed in, so an image without a size or buffer
// will do. One image is used throughout, so each call also has to replace the table left by the
// one before.
TEST(ConvertTest, BuildPaletteByDepth) {
  MConvertOp op;
  MBitmap image;
  MPalette table;
  MPaletteEntry entry;
  op.BuildPalette(&image, BITMAPTYPE_GRAY, BITDEPTH_8);
  image.GetPalette(table);
  ASSERT_EQ(table.GetSize(), 256);
  table.GetEntry(128, entry);
  // An 8-bit level is widened to 16 bits by repeating its byte: 128 * 0x101 = 0x8080. That way 0
  // stays 0 and 255 reaches 0xFFFF.
  EXPECT_EQ(entry.red, 128 * 0x101);
  op.BuildPalette(&image, BITMAPTYPE_GRAY, BITDEPTH_1);
  image.GetPalette(table);
  ASSERT_EQ(table.GetSize(), 2);
  table.GetEntry(0, entry);
  EXPECT_EQ(entry.used, 1);
  EXPECT_EQ(entry.red, 0);
  table.GetEntry(1, entry);
  EXPECT_EQ(entry.used, 0);
  EXPECT_EQ(entry.index, 1);
  // RGB pixels carry their own colours, and 16-bit grey gets no table either. In both cases the
  // earlier table must be gone, not kept.
  op.BuildPalette(&image, BITMAPTYPE_RGB, BITDEPTH_8);
  image.GetPalette(table);
  EXPECT_EQ(table.GetSize(), 0);
  op.BuildPalette(&image, BITMAPTYPE_GRAY, BITDEPTH_16);
  image.GetPalette(table);
  EXPECT_EQ(table.GetSize(), 0);
}

class OneBitPackTest : public testing::TestWithParam<int32_t> {};

// Lines of any width pack independently, most significant bit first, with
// 127 black and 128 white.
TEST_P(OneBitPackTest, ThresholdsAbove127) {
  // Nine levels are placed around the threshold. Because 5 and 9 share no factor, (x * 5 + y) % 9
  // visits all nine within nine neighbouring pixels, and each line starts one level further on, so
  // lines copied from one another would show.
  const int32_t width = GetParam();
  auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, width, 3, LINEALIGN_DWORD});
  const uint8_t levels[] = {0, 127, 128, 255, 200, 1, 129, 126, 64};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      SetSampleAt(*grey, x, y, levels[(x * 5 + y) % 9]);
    }
  }
  MConvertOp op;
  // ChangeDepth takes over the image passed to it, so it gets a heap copy and the grey source
  // stays available for the comparison below.
  auto bits = Own(op.ChangeDepth(new MBitmap(*grey), BITDEPTH_1));
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->GetDepthCode(), BITDEPTH_1);
  // ChangeDepth keeps the line alignment, unlike ConvertType, which returns byte-aligned lines.
  EXPECT_EQ(bits->GetAlignment(), LINEALIGN_DWORD);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ASSERT_EQ(SampleAt(*bits, x, y), SampleAt(*grey, x, y) > 127 ? 1 : 0) << x << "," << y;
    }
    // The unused low bits of a line's last byte must be 0. At width 9 that is byte 1 with mask
    // 0xFF >> 1 = 0x7F.
    if (width % 8 != 0) {
      const uint8_t last = bits->GetData()[y * bits->GetBytesPerLine() + width / 8];
      EXPECT_EQ(last & (0xFF >> (width % 8)), 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, OneBitPackTest, testing::Values(1, 7, 8, 9, 16, 17, 31, 64));

// Going to 4 bits keeps the high nibble, and two pixels share a byte with the first one on top:
// 0x9F and 0x10 give 0x91. Going back multiplies by 16, so the lost low nibble returns as 0 and
// white comes back as 240, not 255.
TEST(ConvertTest, FourBitDepthChanges) {
  MConvertOp op;
  auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 3, 1});
  const uint8_t values[] = {0x9F, 0x10, 0xFF};
  std::memcpy(grey->GetData(), values, 3);
  auto four = Own(op.ChangeDepth(new MBitmap(*grey), BITDEPTH_4));
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->GetData()[0], 0x91);
  // With three pixels the second byte is only half used, so just its high nibble is checked.
  EXPECT_EQ(four->GetData()[1] & 0xF0, 0xF0);
  // release() hands the 4-bit image over for good; `four` is empty afterwards.
  auto eight = Own(op.ChangeDepth(four.release(), BITDEPTH_8));
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->GetData()[0], 0x90);
  EXPECT_EQ(eight->GetData()[1], 0x10);
  EXPECT_EQ(eight->GetData()[2], 240);  // 15 * 16

  // Asking for the depth the image already has returns the same pointer without a copy. It is
  // still owned by `grey`, so the result must not be wrapped with Own.
  MBitmap* same = grey.get();
  EXPECT_EQ(op.ChangeDepth(same, BITDEPTH_8), same);
}

// 8 -> 4 -> 8 bits on padded lines of odd and even widths: each line keeps
// its own high nibbles, and nothing spills into the next line.
TEST(ConvertTest, FourBitRoundTripPerLine) {
  MConvertOp op;
  // Odd widths leave half a byte open at the line end, and that is where a pixel of the next line
  // could slip in.
  for (int32_t width : {1, 2, 3, 8, 9, 17}) {
    auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, width, 3, LINEALIGN_DWORD});
    FillPattern(*grey);
    auto four = Own(op.ChangeDepth(new MBitmap(*grey), BITDEPTH_4));
    ASSERT_NE(four, nullptr);
    auto eight = Own(op.ChangeDepth(new MBitmap(*four), BITDEPTH_8));
    ASSERT_NE(eight, nullptr);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const uint16_t level = SampleAt(*grey, x, y);
        // The level loses its remainder on the way down: 200 / 16 = 12, and 12 * 16 = 192 on the
        // way back.
        ASSERT_EQ(SampleAt(*four, x, y), level / 16) << width << ": " << x << "," << y;
        ASSERT_EQ(SampleAt(*eight, x, y), level / 16 * 16) << width << ": " << x << "," << y;
      }
    }
  }
}

// Palette and XRGB are accepted as sources but not as targets, and depth 16 is refused as a target
// too. A refused value is reported by the setter itself, before any image is involved.
TEST(ConvertTest, SettersValidate) {
  MConvertOp op;
  EXPECT_EQ(op.SetPixelType(BITMAPTYPE_PALETTE), MR_INVALID_PIXEL_TYPE);
  EXPECT_EQ(op.SetPixelType(BITMAPTYPE_XRGB), MR_INVALID_PIXEL_TYPE);
  EXPECT_EQ(op.SetPixelType(BITMAPTYPE_RGB), MR_OKAY);
  EXPECT_EQ(op.SetSampleDepth(BITDEPTH_16), MR_INVALID_SAMPLE_DEPTH);
  EXPECT_EQ(op.SetSampleDepth(0), MR_INVALID_SAMPLE_DEPTH);
  EXPECT_EQ(op.SetSampleDepth(BITDEPTH_4), MR_OKAY);
  // An unknown class code gives null, while a known one gives a new object that the caller must
  // delete.
  EXPECT_EQ(op.CreateImage(7), nullptr);
  auto strip = Own(op.CreateImage(CLASS_BITMAPSTRIP));
  EXPECT_TRUE(strip->IsKindOf(CLASS_BITMAPSTRIP));
}

// One source format, the targets to ask for and the format expected back. The expected format can
// differ from the request: RGB asked for 1 bit stays at 8.
struct ProcessCase {
  Format source;
  int32_t targetType;  // -1: keep
  // As with the type, -1 means that the setter isn't called.
  int32_t targetDepth;
  int32_t resultType;
  int32_t resultDepth;
};

class ConvertProcessTest : public testing::TestWithParam<ProcessCase> {};

// Process may need several steps to reach the target, but the caller should see just the final
// image and an untouched source.
TEST_P(ConvertProcessTest, ReachesTargetAndKeepsSource) {
  const ProcessCase& c = GetParam();
  auto src = MakeImage(c.source);
  FillPattern(*src);
  const auto before = Bytes(*src);
  MConvertOp op;
  if (c.source.pixelType == BITMAPTYPE_PALETTE) {
    // Palette pixels are only indexes, and converting them without a colour table is refused, so
    // the source needs a table first.
    op.BuildPalette(src.get(), BITMAPTYPE_GRAY, c.source.depthCode);  // colours to go through
  }
  if (c.targetType != -1) {
    ASSERT_EQ(op.SetPixelType(c.targetType), MR_OKAY);
  }
  if (c.targetDepth != -1) {
    ASSERT_EQ(op.SetSampleDepth(c.targetDepth), MR_OKAY);
  }
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  ASSERT_NE(out, nullptr);
  // Even with no target set the result is a separate image. If it were the source, both owners
  // would delete it.
  EXPECT_NE(out.get(), src.get());
  EXPECT_EQ(out->GetPixelType(), c.resultType);
  EXPECT_EQ(out->GetDepthCode(), c.resultDepth);
  EXPECT_EQ(out->GetWidth(), c.source.width);
  EXPECT_EQ(Bytes(*src), before);
  EXPECT_EQ(src->GetAlignment(), c.source.alignment);
}

// Covers a plain copy, single steps and chains. 4-bit grey becomes 8-bit RGB with no depth asked
// for, RGB and XRGB reach grey before their depth drops, and a palette image can change depth and
// remain a palette image.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConvertProcessTest,
    testing::Values(
        ProcessCase{{BITMAPTYPE_GRAY, BITDEPTH_8, 5, 3}, -1, -1, BITMAPTYPE_GRAY, BITDEPTH_8},
        ProcessCase{{BITMAPTYPE_GRAY, BITDEPTH_8, 5, 3}, BITMAPTYPE_GRAY, BITDEPTH_1,
                    BITMAPTYPE_GRAY, BITDEPTH_1},
        ProcessCase{{BITMAPTYPE_GRAY, BITDEPTH_4, 5, 3, LINEALIGN_DWORD}, BITMAPTYPE_RGB, -1,
                    BITMAPTYPE_RGB, BITDEPTH_8},
        ProcessCase{{BITMAPTYPE_RGB, BITDEPTH_8, 5, 3, LINEALIGN_DWORD}, BITMAPTYPE_GRAY,
                    BITDEPTH_4, BITMAPTYPE_GRAY, BITDEPTH_4},
        ProcessCase{{BITMAPTYPE_RGB, BITDEPTH_8, 5, 3}, BITMAPTYPE_GRAY, BITDEPTH_1,
                    BITMAPTYPE_GRAY, BITDEPTH_1},
        ProcessCase{{BITMAPTYPE_XRGB, BITDEPTH_8, 5, 3}, BITMAPTYPE_GRAY, BITDEPTH_8,
                    BITMAPTYPE_GRAY, BITDEPTH_8},
        ProcessCase{{BITMAPTYPE_XRGB, BITDEPTH_8, 5, 3}, BITMAPTYPE_RGB, BITDEPTH_8,
                    BITMAPTYPE_RGB, BITDEPTH_8},
        ProcessCase{{BITMAPTYPE_PALETTE, BITDEPTH_8, 5, 3}, BITMAPTYPE_RGB, -1, BITMAPTYPE_RGB,
                    BITDEPTH_8},
        ProcessCase{{BITMAPTYPE_PALETTE, BITDEPTH_8, 5, 3}, BITMAPTYPE_GRAY, BITDEPTH_1,
                    BITMAPTYPE_GRAY, BITDEPTH_1},
        ProcessCase{{BITMAPTYPE_PALETTE, BITDEPTH_8, 5, 3}, -1, BITDEPTH_4, BITMAPTYPE_PALETTE,
                    BITDEPTH_4},
        ProcessCase{{BITMAPTYPE_RGB, BITDEPTH_8, 5, 3}, -1, BITDEPTH_1, BITMAPTYPE_RGB,
                    BITDEPTH_8}));

TEST(ConvertTest, ProcessValuesThroughChains) {
  // XRGB -> grey drops the pad and keeps green.
  auto xrgb = MakeImage({BITMAPTYPE_XRGB, BITDEPTH_8, 2, 1});
  // Two pixels, each as pad, red, green, blue. Their greens, 2 and 250, lie on either side of the
  // 127 threshold, while the other channels are all low, so the result shows that green was used.
  const uint8_t pixels[] = {0, 1, 2, 3, 0, 4, 250, 6};
  std::memcpy(xrgb->GetData(), pixels, sizeof pixels);
  MConvertOp toGrey;
  toGrey.SetPixelType(BITMAPTYPE_GRAY);
  toGrey.SetSampleDepth(BITDEPTH_1);
  MBitmap* raw = nullptr;
  ASSERT_EQ(toGrey.Process(xrgb.get(), &raw), MR_OKAY);
  auto bits = Own(raw);
  EXPECT_EQ(bits->GetData()[0], 0x40);  // green 2 -> 0, green 250 -> 1

  // 4-bit grey -> RGB goes through 8 bits first.
  auto four = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_4, 2, 1});
  // Two pixels in one byte, 3 and 15. Widened to 8 bits they become 3 * 16 = 48 and 15 * 16 = 240,
  // and each is then repeated over three channels.
  four->GetData()[0] = 0x3F;
  MConvertOp toRgb;
  toRgb.SetPixelType(BITMAPTYPE_RGB);
  ASSERT_EQ(toRgb.Process(four.get(), &raw), MR_OKAY);
  auto rgb = Own(raw);
  const uint8_t expected[] = {48, 48, 48, 240, 240, 240};
  EXPECT_EQ(0, std::memcmp(rgb->GetData(), expected, 6));

  MBitmap* none = nullptr;
  EXPECT_EQ(toRgb.Process(nullptr, &none), MR_LOGIC_ERROR);
  // A bitmap that was never given a buffer is refused in the same way as a null source.
  MBitmap noBuffer;
  EXPECT_EQ(toRgb.Process(&noBuffer, &none), MR_LOGIC_ERROR);
}

// Palette images convert through their colour table: entry e colours the
// pixel value e.index. The map runs backwards so that a position-for-index
// mix-up shows.
struct PaletteCase {
  // The library's code for the depth. The plain bit count is kept beside it because the fixture
  // needs it for arithmetic and for the test names.
  int32_t depthCode;
  int32_t bits;
};

// MakePaletteImage and Colour use the same formulas from opposite ends: one writes entry i for
// value top - i, the other finds i from the value. Change them together, or the expected colours
// no longer fit the table.
class PaletteConvertTest : public testing::TestWithParam<PaletteCase> {
 protected:
  // Values 0, 1, top, top - 1 and 3 (or 1 for 1 bit) along one line.
  std::unique_ptr<MBitmap> MakePaletteImage() {
    // The highest value the depth can hold: 1, 15, 255 or 65535. At 1 bit the list collapses to 0,
    // 1, 1, 0, 1, which stays within range.
    const int32_t top = (1 << GetParam().bits) - 1;
    m_values = {0, 1, top, top - 1, std::min(3, top)};
    auto image = MakeImage({BITMAPTYPE_PALETTE, GetParam().depthCode, 5, 2, LINEALIGN_DWORD});
    for (int32_t x = 0; x < 5; ++x) {
      SetSampleAt(*image, x, 1, static_cast<uint16_t>(m_values[static_cast<size_t>(x)]));
    }
    MPalette palette;
    // At most 16 entries are made. At 8 bits they name the values 255 down to 240, so 0, 1 and 3
    // have no entry and test the black fallback.
    palette.SetSize(std::min(top + 1, 16));
    for (int32_t i = 0; i < palette.GetSize(); ++i) {
      // The entry's index runs opposite to its position, and red, green and blue each follow their
      // own formula. For i = 15 they are 0xF155, 0xF000 and 0x87FF, so they still fit in 16 bits.
      const auto v = static_cast<uint16_t>(top - i);
      palette.SetEntry(i, {1, v, static_cast<uint16_t>(0x1000 * i + 0x0155),
                           static_cast<uint16_t>(0x0F00 * (i + 1)), static_cast<uint16_t>(0xFFFF - 0x0800 * i)});
    }
    image->SetPalette(palette);
    return image;
  }

  // The 8-bit colour of a pixel value; values no entry names are black.
  std::array<uint16_t, 3> Colour(int32_t value) const {
    // Undoes index = top - i. At 4 bits, value 3 belongs to entry 12, whose colour is (0xC1, 0xC3,
    // 0x9F) after dropping the low bytes. At 8 bits, value 3 would need entry 252, which doesn't
    // exist, so black is expected.
    const int32_t i = (1 << GetParam().bits) - 1 - value;
    if (i >= 16) {
      return {0, 0, 0};
    }
    return {static_cast<uint16_t>((0x1000 * i + 0x0155) >> 8), static_cast<uint16_t>((0x0F00 * (i + 1)) >> 8),
            static_cast<uint16_t>((0xFFFF - 0x0800 * i) >> 8)};
  }

  // Filled by MakePaletteImage, so a test has to build the image before it looks up a value here.
  std::vector<int32_t> m_values;
};

TEST_P(PaletteConvertTest, GreyIsTheEntrysGreenAndRgbItsColour) {
  auto src = MakePaletteImage();
  // The same source is converted twice, which works because Process leaves it unchanged. No depth
  // is set, yet both results must have 8 bits whatever the depth of the indexes.
  for (int32_t type : {BITMAPTYPE_GRAY, BITMAPTYPE_RGB}) {
    MConvertOp op;
    ASSERT_EQ(op.SetPixelType(type), MR_OKAY);
    MBitmap* raw = nullptr;
    ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
    auto out = Own(raw);
    ASSERT_EQ(out->GetPixelType(), type);
    ASSERT_EQ(out->GetDepthCode(), BITDEPTH_8);
    for (int32_t x = 0; x < 5; ++x) {
      const auto colour = Colour(m_values[static_cast<size_t>(x)]);
      if (type == BITMAPTYPE_GRAY) {
        EXPECT_EQ(SampleAt(*out, x, 1), colour[1]) << "pixel " << x;
      } else {
        for (int32_t c = 0; c < 3; ++c) {
          EXPECT_EQ(SampleAt(*out, x, 1, c), colour[static_cast<size_t>(c)]) << "pixel " << x << " channel " << c;
        }
      }
    }
  }
}

// The last argument names the cases Bits1, Bits4, Bits8 and Bits16 instead of numbering them,
// which makes a failing depth easy to spot.
INSTANTIATE_TEST_SUITE_P(Depths, PaletteConvertTest,
                         testing::Values(PaletteCase{BITDEPTH_1, 1}, PaletteCase{BITDEPTH_4, 4},
                                         PaletteCase{BITDEPTH_8, 8}, PaletteCase{BITDEPTH_16, 16}),
                         [](const auto& info) { return "Bits" + std::to_string(info.param.bits); });

// A palette TIFF read by a READFILE item and cut as a grey test area.
TEST(ConvertTest, PreparedPaletteAreaComesThroughTheTable) {
  // All pixels hold 7, and entry 7 has green 0xC8FF with red and blue at 0. The grey result must
  // therefore be 0xC8; a 7 would mean that the index was copied as if it were a level.
  auto src = MakeImage({BITMAPTYPE_PALETTE, BITDEPTH_8, 600, 600}, 7);
  MPalette palette;
  palette.SetSize(256);
  palette.SetEntry(7, {1, 7, 0, 0xC8FF, 0});
  src->SetPalette(palette);
  MPrepareOp op;
  op.SetArea(0.0f, 0.0f, 1.0f, 1.0f);
  op.SetTargetPixelType(BITMAPTYPE_GRAY);
  op.SetTargetDepth(BITDEPTH_8);
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  EXPECT_EQ(out->GetWidth(), 300);
  // One inch square is 300 x 300 pixels. The source is byte-aligned, so the buffer holds exactly
  // that many bytes and can be compared whole.
  EXPECT_EQ(Bytes(*out), std::vector<uint8_t>(300 * 300, 0xC8));
}

// Conversions that have no colours or no pixel rule refuse: never a blank image.
TEST(ConvertTest, NoRuleGivesNoBlankImage) {
  MConvertOp op;
  auto bare = MakeImage({BITMAPTYPE_PALETTE, BITDEPTH_8, 4, 2}, 9);  // no colour table
  EXPECT_EQ(op.ConvertType(bare.get(), CONVERT_PALETTE_TO_GRAY), nullptr);
  EXPECT_EQ(op.ConvertType(bare.get(), CONVERT_PALETTE_TO_RGB), nullptr);
  ASSERT_EQ(op.SetPixelType(BITMAPTYPE_GRAY), MR_OKAY);
  // A made-up address that must not be followed or deleted. It is replaced with null before the
  // next call.
  MBitmap* raw = reinterpret_cast<MBitmap*>(1);
  EXPECT_EQ(op.Process(bare.get(), &raw), MR_INVALID_PIXEL_TYPE);
  MPrepareOp prepare;
  prepare.SetTargetPixelType(BITMAPTYPE_RGB);
  prepare.SetTargetDepth(BITDEPTH_8);
  raw = nullptr;
  EXPECT_EQ(prepare.Process(bare.get(), &raw), MR_INVALID_PIXEL_TYPE);
  // When its first step is refused, MPrepareOp hands back the source itself, still owned by
  // `bare`, so it isn't wrapped with Own.
  EXPECT_EQ(raw, bare.get());

  // ConvertType does a single step and has no rule for 4-bit RGB. Process can handle such images
  // because it goes through 8 bits first, as the next test shows.
  auto rgb4 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_4, 4, 2}, 0x5A);
  EXPECT_EQ(op.ConvertType(rgb4.get(), CONVERT_RGB_TO_GRAY), nullptr);
  auto rgb8 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 4, 2}, 0x5A);
  EXPECT_EQ(op.ConvertType(rgb8.get(), CONVERT_RGB_TO_PALETTE), nullptr);
}

// RGB of 1 and 4 bits reaches grey through 8 bits, like grey reaches RGB.
TEST(ConvertTest, SmallRgbSamplesBecomeGrey) {
  auto rgb4 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_4, 2, 2, LINEALIGN_DWORD});
  const uint8_t line[] = {0x1A, 0x3F, 0x20};  // (1, A, 3) and (F, 2, 0)
  std::memcpy(rgb4->GetData() + rgb4->GetBytesPerLine(), line, sizeof line);
  auto rgb1 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_1, 3, 1});
  // Three pixels of three bits need 9 bits, so the last one lies in the second byte, which
  // MakeImage left at 0.
  rgb1->GetData()[0] = 0x45;  // 010 001 010 then padding: greens 1, 0, 1
  struct Expected {
    // Borrowed from rgb4 or rgb1, which outlive the loop.
    MBitmap* src;
    int32_t depth;
    std::vector<uint16_t> grey;  // line 1 of rgb4, line 0 of rgb1
  };
  // Greens A and 2 widen to 0xA0 and 0x20, and shrink back to 0xA and 0x2 when 4 bits are asked
  // for. A 1-bit sample widens to 0 or 255, so a set bit becomes full white.
  for (const Expected& e : {Expected{rgb4.get(), -1, {0xA0, 0x20}}, Expected{rgb4.get(), BITDEPTH_4, {0xA, 0x2}},
                            Expected{rgb1.get(), BITDEPTH_8, {255, 0, 255}}}) {
    MConvertOp op;
    op.SetPixelType(BITMAPTYPE_GRAY);
    if (e.depth != -1) {
      op.SetSampleDepth(e.depth);
    }
    MBitmap* raw = nullptr;
    ASSERT_EQ(op.Process(e.src, &raw), MR_OKAY);
    auto out = Own(raw);
    const int32_t y = e.src == rgb4.get() ? 1 : 0;
    for (size_t x = 0; x < e.grey.size(); ++x) {
      EXPECT_EQ(SampleAt(*out, static_cast<int32_t>(x), y), e.grey[x]) << "pixel " << x;
    }
  }
}

// ---- buffers that do not cover the lines

enum class ShortBy { TooSmallAttached, ReleasedBySetDataSize };

// Every operation that walks the lines refuses an image whose buffer is
// smaller than its lines, and leaves it as it was.
using ShortCase = std::tuple<ShortBy, const char*>;

class ShortBufferTest : public testing::TestWithParam<ShortCase> {};

// Builds an image that still claims 300 x 300 pixels, or 90000 bytes, but has a buffer of just 16
// bytes or none at all.
std::unique_ptr<MBitmap> ShortImage(ShortBy how) {
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 300, 300});
  if (how == ShortBy::TooSmallAttached) {
    // The bytes are set to 0x33 so that the test can tell afterwards whether an operation wrote to
    // them. The block isn't freed here once it has been attached.
    auto* bytes = static_cast<uint8_t*>(std::malloc(16));
    std::memset(bytes, 0x33, 16);
    image->AttachData(bytes, 16);
  } else {
    image->SetDataSize(0);
  }
  return image;
}

// Runs the operation with the given name and returns its code. A name that matches no branch
// returns MR_OKAY, which fails the caller's check instead of passing unnoticed.
MRESULT RunOp(const std::string& name, MBitmap* image) {
  MBitmap* raw = nullptr;
  MRESULT code = MR_OKAY;
  if (name == "Invert") {
    MInvertOp op;
    op.SetImage(image);
    code = op.Run(&raw);
    // Even a refused Run hands the image back through the output pointer. The caller depends on
    // this to own it again, so this branch returns before the delete below.
    EXPECT_EQ(raw, image) << "handed back";
    return code;
  }
  if (name == "Crop") {
    MCropOp op;
    op.SetRect(0.0f, 0.0f, 0.5f, 0.5f);
    code = op.Process(image, &raw);
  } else if (name == "ConvertToRgb" || name == "ConvertDepth") {
    MConvertOp op;
    // The source is grey, so asking for grey leaves just the depth change to do, while asking for
    // RGB forces a type change. Each name thus reaches a different step.
    op.SetPixelType(name == "ConvertToRgb" ? BITMAPTYPE_RGB : BITMAPTYPE_GRAY);
    op.SetSampleDepth(BITDEPTH_1);
    code = op.Process(image, &raw);
    EXPECT_EQ(op.ConvertType(image, CONVERT_GRAY_TO_RGB), nullptr);
  } else if (name == "Downsample") {
    MDownsampleOp op;
    op.SetPercent(50.0f);
    code = op.Process(image, &raw);
  } else if (name == "Prepare") {
    MPrepareOp op;
    op.SetInvert(true);
    code = op.Process(image, &raw);
  }
  // A refused preparation returns the source, which still belongs to the test, so only a different
  // image may be deleted. Deleting null has no effect.
  if (raw != image) {
    delete raw;
  }
  return code;
}

TEST_P(ShortBufferTest, RefusedAndLeftAsItWas) {
  const auto& [how, name] = GetParam();
  auto image = ShortImage(how);
  const uint32_t size = image->GetData() != nullptr ? 16 : 0;
  // Inversion is tested through SetImage and Run, which take ownership. The unique_ptr lets go
  // first, because otherwise two owners would exist during the call.
  const bool handedOver = std::string(name) == "Invert";  // owned by the operation until it hands it back
  MBitmap* given = handedOver ? image.release() : image.get();
  EXPECT_EQ(RunOp(name, given), MR_LOGIC_ERROR);
  if (handedOver) {
    image.reset(given);
  }
  EXPECT_FALSE(image->HoldsLines());
  // Reads the last of the 16 attached bytes. In the released case there is no buffer to look at.
  if (size != 0) {
    EXPECT_EQ(image->GetData()[15], 0x33);
  }
}

// Combine pairs both kinds of short buffer with all six operations, giving twelve cases with names
// such as Crop_Attached16.
INSTANTIATE_TEST_SUITE_P(
    Operations, ShortBufferTest,
    testing::Combine(testing::Values(ShortBy::TooSmallAttached, ShortBy::ReleasedBySetDataSize),
                     testing::Values("Invert", "Crop", "ConvertToRgb", "ConvertDepth", "Downsample",
                                     "Prepare")),
    [](const auto& info) {
      return std::string(std::get<1>(info.param)) +
             (std::get<0>(info.param) == ShortBy::TooSmallAttached ? "_Attached16" : "_Released");
    });

// ---- inversion

MRESULT Invert(std::unique_ptr<MBitmap>& image) {
  // Sends the image through the operation and back: ownership moves in with release(), and
  // whatever Run hands out goes into the same pointer. The caller's image is therefore replaced,
  // not copied.
  MInvertOp op;
  op.SetImage(image.release());
  MBitmap* out = nullptr;
  const MRESULT code = op.Run(&out);
  image.reset(out);
  return code;
}

TEST(InvertTest, InvertsByFormat) {
  auto grey = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 3, 2, LINEALIGN_DWORD});
  FillPattern(*grey);
  const auto before = Bytes(*grey);
  ASSERT_EQ(Invert(grey), MR_OKAY);
  // At 8 bits just the pixel bytes flip. Three pixels in a 4-byte line leave byte 3 as padding,
  // which must keep its value. A second inversion restores the image.
  EXPECT_EQ(grey->GetData()[1], 255 - before[1]);
  EXPECT_EQ(grey->GetData()[3], before[3]);  // padding untouched at 8 bits
  ASSERT_EQ(Invert(grey), MR_OKAY);
  EXPECT_EQ(Bytes(*grey), before);

  auto bits = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_1, 3, 2, LINEALIGN_WORD}, 0x0F);
  ASSERT_EQ(Invert(bits), MR_OKAY);
  // At 1 bit the lines flip as a whole, unused bits and padding byte included: 0x0F becomes 0xF0
  // in all four bytes although each line has just three pixels.
  EXPECT_EQ(Bytes(*bits), std::vector<uint8_t>(4, 0xF0));  // whole lines

  auto rgb = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 1, 2, LINEALIGN_DWORD}, 0x10);
  ASSERT_EQ(Invert(rgb), MR_OKAY);
  const std::vector<uint8_t> rgbExpected = {0xEF, 0xEF, 0xEF, 0x10, 0xEF, 0xEF, 0xEF, 0x10};
  EXPECT_EQ(Bytes(*rgb), rgbExpected);

  // Palette, 16-bit grey and XRGB images are passed through unchanged and still report MR_OKAY, so
  // the return code doesn't tell whether pixels were flipped.
  for (const Format& f : {Format{BITMAPTYPE_PALETTE, BITDEPTH_8, 3, 2},
                          Format{BITMAPTYPE_GRAY, BITDEPTH_16, 3, 2},
                          Format{BITMAPTYPE_XRGB, BITDEPTH_8, 3, 2}}) {
    auto image = MakeImage(f, 0x21);
    ASSERT_EQ(Invert(image), MR_OKAY);
    EXPECT_EQ(Bytes(*image), std::vector<uint8_t>(image->GetDataSize(), 0x21));
  }
}

// Lines long enough for the word-wide path, with and without padding,
// ending inside a word or on its edge: every pixel byte flips, padding stays.
TEST(InvertTest, FlipsEveryPixelByteOfLongLines) {
  // The pixel bytes and strides are 21 of 24, 24 of 24, 29 of 32 and 16 of 16, so there are lines
  // with and without a tail and with and without padding.
  for (const Format& f : {Format{BITMAPTYPE_RGB, BITDEPTH_8, 7, 3, LINEALIGN_DWORD},
                          Format{BITMAPTYPE_RGB, BITDEPTH_8, 8, 3, LINEALIGN_DWORD},
                          Format{BITMAPTYPE_GRAY, BITDEPTH_8, 29, 3, LINEALIGN_DWORD},
                          Format{BITMAPTYPE_GRAY, BITDEPTH_8, 16, 3, LINEALIGN_DWORD}}) {
    auto image = MakeImage(f);
    FillPattern(*image);
    const auto before = Bytes(*image);
    ASSERT_EQ(Invert(image), MR_OKAY);
    const auto after = Bytes(*image);
    const size_t stride = static_cast<size_t>(image->GetBytesPerLine());
    const size_t pixelBytes = static_cast<size_t>(f.width) * (f.pixelType == BITMAPTYPE_RGB ? 3 : 1);
    for (size_t i = 0; i < before.size(); ++i) {
      // The offset within the line decides what is expected: below the pixel bytes the value is
      // inverted, beyond them it is padding and stays.
      const bool pixel = i % stride < pixelBytes;
      ASSERT_EQ(after[i], pixel ? 255 - before[i] : before[i]) << "width " << f.width << ", byte " << i;
    }
  }
}

TEST(ImageOpTest, RunNeedsAnImageAndAnOutput) {
  MInvertOp op;
  MBitmap* out = nullptr;
  // No image has been set yet, so there is nothing to run on.
  EXPECT_EQ(op.Run(&out), MR_LOGIC_ERROR);
  op.SetImage(MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 2}).release());
  EXPECT_EQ(op.Run(nullptr), MR_LOGIC_ERROR);
  // Reset drops the image that the operation still owned, and so the next Run is refused for lack
  // of one.
  EXPECT_EQ(op.Reset(), MR_OKAY);
  EXPECT_EQ(op.Run(&out), MR_LOGIC_ERROR);
  op.SetImage(MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 2}).release());
  op.SetImage(MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 2}).release());  // first one released
}

// Unlike Run, Process does not take the image over. The result is a separate image with 255 - 5 =
// 250, and the source keeps its 5.
TEST(ImageOpTest, ProcessOfInversionWorksOnACopy) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 2}, 5);
  MInvertOp op;
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  EXPECT_NE(out.get(), src.get());
  EXPECT_EQ(out->GetData()[0], 250);
  EXPECT_EQ(src->GetData()[0], 5);
}

// Operations that start from a plain copy of src report a copy that cannot
// be allocated instead of handing over an image without pixels.
TEST(ImageOpTest, CopiesThatCannotBeAllocatedAreReported) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 20, 20}, 5);
  MInvertOp invert;
  MConvertOp keep;  // no target: the result is a copy
  // Both operations are called through their common base class, so one loop can check the same
  // rule for each.
  for (MImageOp* op : {static_cast<MImageOp*>(&invert), static_cast<MImageOp*>(&keep)}) {
    MBitmap* out = nullptr;
    // The 400-byte source already exists, so the limit of 100 bytes stops just the copy. It is
    // lifted right after the call, before the results are checked.
    imaging_detail::SetBufferLimit(100);
    const MRESULT code = op->Process(src.get(), &out);
    imaging_detail::SetBufferLimit(SIZE_MAX);
    EXPECT_EQ(code, MR_OUT_OF_MEMORY);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(src->GetData()[0], 5);
}

TEST(ImageOpTest, RunHandsOverTheResultAndReleasesTheInput) {
  MConvertOp op;
  op.SetPixelType(BITMAPTYPE_GRAY);
  op.SetImage(MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 2, 2}, 9).release());
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Run(&raw), MR_OKAY);  // the RGB input is released (ASan checks leaks)
  auto out = Own(raw);
  EXPECT_EQ(out->GetPixelType(), BITMAPTYPE_GRAY);
  // A successful Run leaves the operation without an image, so a second call is refused. The image
  // in `out` isn't affected.
  EXPECT_EQ(op.Run(&raw), MR_LOGIC_ERROR);  // owns nothing now
}

// ---- downsampling

TEST(DownsampleTest, PercentRange) {
  // The range runs from 1 to 100 with both ends allowed.
  MDownsampleOp op;
  EXPECT_EQ(op.SetPercent(0.5f), MR_INVALID_DOWNSAMPLE_PERCENT);
  EXPECT_EQ(op.SetPercent(101.0f), MR_INVALID_DOWNSAMPLE_PERCENT);
  EXPECT_EQ(op.SetPercent(1.0f), MR_OKAY);
  EXPECT_EQ(op.SetPercent(100.0f), MR_OKAY);
}

// Two ways to ask for a factor. A percent of 0 or less means that SetPercent isn't called, so that
// the factor code alone decides.
struct FactorCase {
  float percent;
  int32_t factorCode;
  int32_t factor;
};

class DownsampleFactorTest : public testing::TestWithParam<FactorCase> {};

TEST_P(DownsampleFactorTest, PicksEveryNthPixel) {
  const FactorCase& c = GetParam();
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 25, 17, LINEALIGN_DWORD});
  FillPattern(*src);
  MDownsampleOp op;
  if (c.percent > 0) {
    // The percent is set before the code and still wins over it: 100 percent with code 3 gives
    // factor 1, not 8.
    ASSERT_EQ(op.SetPercent(c.percent), MR_OKAY);
  }
  op.SetFactorCode(c.factorCode);
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  const int32_t n = c.factor;
  // Sizes are divided without remainder, so incomplete blocks at the right and bottom edges fall
  // away: 25 x 17 at factor 2 gives 12 x 8. The resolution drops by the same factor, which keeps
  // the physical size.
  EXPECT_EQ(out->GetWidth(), 25 / n);
  EXPECT_EQ(out->GetHeight(), 17 / n);
  EXPECT_FLOAT_EQ(out->GetXResolution(), 300.0f / n);
  EXPECT_EQ(out->GetAlignment(), LINEALIGN_DWORD);
  for (int32_t y = 0; y < out->GetHeight(); ++y) {
    for (int32_t x = 0; x < out->GetWidth(); ++x) {
      // Each result pixel is the top left pixel of its n x n block; nothing is averaged.
      ASSERT_EQ(SampleAt(*out, x, y), SampleAt(*src, x * n, y * n));
    }
  }
}

// Percent becomes the whole part of 100 / percent, so 33 gives 3. Without a percent, codes 0, 1, 2
// and 3 mean factors 1, 2, 4 and 8. At factor 100 the small source shrinks to 0 x 0, so the pixel
// loops have nothing to compare.
INSTANTIATE_TEST_SUITE_P(Factors, DownsampleFactorTest,
                         testing::Values(FactorCase{50.0f, 0, 2}, FactorCase{33.0f, 0, 3},
                                         FactorCase{100.0f, 3, 1}, FactorCase{-1.0f, 1, 2},
                                         FactorCase{-1.0f, 2, 4}, FactorCase{-1.0f, 3, 8},
                                         FactorCase{-1.0f, 0, 1}, FactorCase{1.0f, 0, 100}));

TEST(DownsampleTest, RgbComesBackUnpaddedRgb) {
  auto src = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 7, 5, LINEALIGN_DWORD});
  FillPattern(*src);
  MDownsampleOp op;
  op.SetPercent(50.0f);
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  EXPECT_EQ(out->GetPixelType(), BITMAPTYPE_RGB);
  // RGB results have byte-aligned lines although the source is padded, whereas grey results keep
  // the source's alignment.
  EXPECT_EQ(out->GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(out->GetWidth(), 3);
  EXPECT_EQ(out->GetHeight(), 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      for (int32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(SampleAt(*out, x, y, c), SampleAt(*src, 2 * x, 2 * y, c));
      }
    }
  }

  auto xrgb = MakeImage({BITMAPTYPE_XRGB, BITDEPTH_8, 4, 2});
  FillPattern(*xrgb);
  ASSERT_EQ(op.Process(xrgb.get(), &raw), MR_OKAY);
  auto xout = Own(raw);
  // Result pixel 1 is source pixel 2, which means bytes 4 to 7 against bytes 8 to 11, pad byte
  // included.
  EXPECT_EQ(0, std::memcmp(xout->GetData() + 4, xrgb->GetData() + 8, 4));

  auto bits = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_1, 16, 2});
  FillPattern(*bits);
  ASSERT_EQ(op.Process(bits.get(), &raw), MR_OKAY);
  auto bout = Own(raw);
  // At 1 bit the step counts pixels, not bytes, so every second bit has to be picked and packed
  // again.
  for (int32_t x = 0; x < 8; ++x) {
    ASSERT_EQ(SampleAt(*bout, x, 0), SampleAt(*bits, 2 * x, 0));
  }
}

// ---- preparation

struct Prepared {
  // The outcome of one preparation. The image is empty when nothing came back and also when the
  // source itself came back.
  MRESULT code;
  std::unique_ptr<MBitmap> image;
};

Prepared Prepare(MPrepareOp& op, MBitmap* src) {
  MBitmap* raw = nullptr;
  const MRESULT code = op.Process(src, &raw);
  // After a failed first step Process returns the source, which the caller still owns. Clearing
  // the pointer prevents a second delete.
  if (raw == src) {
    raw = nullptr;
  }
  return {code, std::unique_ptr<MBitmap>(raw)};
}

TEST(PrepareTest, NothingSetGivesACopy) {
  auto src = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 4, 4});
  FillPattern(*src);
  MPrepareOp op;
  // Calls Process directly because the Prepare helper would hide a result that is the source
  // itself, which is exactly what must not happen here.
  MBitmap* raw = nullptr;
  ASSERT_EQ(op.Process(src.get(), &raw), MR_OKAY);
  auto out = Own(raw);
  ASSERT_NE(out.get(), src.get());
  EXPECT_EQ(Bytes(*out), Bytes(*src));
}

TEST(PrepareTest, AreaOnlyGivesACroppedCopy) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 600, 600});
  FillPattern(*src);
  MPrepareOp op;
  op.SetArea(0.5f, 0.25f, 1.0f, 0.5f);
  auto result = Prepare(op, src.get());
  ASSERT_EQ(result.code, MR_OKAY);
  ASSERT_NE(result.image, nullptr);
  EXPECT_EQ(result.image->GetWidth(), 150);
  EXPECT_EQ(result.image->GetHeight(), 75);
  EXPECT_EQ(SampleAt(*result.image, 0, 0), SampleAt(*src, 150, 75));
}

// The crop takes 300 x 150 pixels starting at (300, 300), and 50 percent halves that to 150 x 75
// at 150 pixels per inch. The origin stays at 1 inch, since downsampling doesn't move the top left
// corner.
TEST(PrepareTest, WholeChainInOrder) {
  auto src = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 600, 600});
  FillPattern(*src);
  MPrepareOp op;
  op.SetArea(1.0f, 1.0f, 2.0f, 1.5f);
  op.SetDownsamplePercent(50.0f);
  op.SetTargetPixelType(BITMAPTYPE_GRAY);
  op.SetTargetDepth(BITDEPTH_8);
  op.SetInvert(true);
  auto result = Prepare(op, src.get());
  ASSERT_EQ(result.code, MR_OKAY);
  MBitmap& out = *result.image;
  EXPECT_EQ(out.GetPixelType(), BITMAPTYPE_GRAY);
  EXPECT_EQ(out.GetWidth(), 150);
  EXPECT_EQ(out.GetHeight(), 75);
  EXPECT_FLOAT_EQ(out.GetXResolution(), 150.0f);
  EXPECT_FLOAT_EQ(out.GetXOrigin(), 1.0f);
  // Traces one pixel back through the steps: result (3, 2) is crop pixel (6, 4), which is source
  // pixel (306, 304). Its green channel becomes the grey level and is then inverted.
  EXPECT_EQ(SampleAt(out, 3, 2), 255 - SampleAt(*src, 300 + 6, 300 + 4, 1));
}

// Settings with one value that a step must refuse, and the code expected for it. A percent of -1
// asks for no downsampling.
struct RefusalCase {
  int32_t pixelType;
  int32_t depthCode;
  float percent;
  MRESULT expected;
};

class PrepareRefusalTest : public testing::TestWithParam<RefusalCase> {};

// A refused step ends the steps; the image reached so far (here the crop)
// still comes back.
TEST_P(PrepareRefusalTest, ReturnsTheStepsCode) {
  const RefusalCase& c = GetParam();
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 600, 600});
  MPrepareOp op;
  op.SetArea(0.0f, 0.0f, 1.0f, 1.0f);
  op.SetTargetPixelType(c.pixelType);
  op.SetTargetDepth(c.depthCode);
  op.SetDownsamplePercent(c.percent);
  auto result = Prepare(op, src.get());
  EXPECT_EQ(result.code, c.expected);
  // The crop has already produced a new image, so the helper doesn't clear it. A width of 300
  // shows that the refused step didn't alter it.
  ASSERT_NE(result.image, nullptr);
  EXPECT_EQ(result.image->GetWidth(), 300);
}

// Type and depth belong together: a type without a depth is refused for its depth, and a depth
// without a type for its type. The last case has a valid conversion, so the percent alone is at
// fault.
INSTANTIATE_TEST_SUITE_P(
    Codes, PrepareRefusalTest,
    testing::Values(RefusalCase{BITMAPTYPE_GRAY, -1, -1.0f, MR_INVALID_SAMPLE_DEPTH},
                    RefusalCase{BITMAPTYPE_GRAY, BITDEPTH_16, -1.0f, MR_INVALID_SAMPLE_DEPTH},
                    RefusalCase{-1, BITDEPTH_8, -1.0f, MR_INVALID_PIXEL_TYPE},
                    RefusalCase{BITMAPTYPE_PALETTE, BITDEPTH_8, -1.0f, MR_INVALID_PIXEL_TYPE},
                    RefusalCase{BITMAPTYPE_GRAY, BITDEPTH_8, 0.5f, MR_INVALID_DOWNSAMPLE_PERCENT}));

// A failing first step leaves the source as the current image; it is handed
// back (still the caller's). The crop never raises MR_AREA_OFF_IMAGE.
TEST(PrepareTest, FailedFirstStepReturnsTheSource) {
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 30, 30});
  MPrepareOp op;
  // The area starts at pixel 1500 of a 30-pixel image, so the crop has nothing to cut.
  op.SetArea(5.0f, 5.0f, 6.0f, 6.0f);
  MBitmap* out = nullptr;
  EXPECT_EQ(op.Process(src.get(), &out), MR_LOGIC_ERROR);
  EXPECT_EQ(out, src.get());
  EXPECT_EQ(op.Process(nullptr, &out), MR_LOGIC_ERROR);
  EXPECT_EQ(op.Process(src.get(), nullptr), MR_LOGIC_ERROR);

  MPrepareOp copyOnly;  // nothing set: the copy of src cannot be allocated
  imaging_detail::SetBufferLimit(100);
  // Cleared so that the check below proves this call returned the source, not that the pointer was
  // left over from the first one.
  out = nullptr;
  EXPECT_EQ(copyOnly.Process(src.get(), &out), MR_OUT_OF_MEMORY);
  imaging_detail::SetBufferLimit(SIZE_MAX);
  EXPECT_EQ(out, src.get());
}

TEST(PrepareTest, ResetClearsEverySetting) {
  // Each setting made below would show in the result if it survived: the area, percent and type
  // change the size or format, and inversion would turn 10 into 245.
  auto src = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 600, 600}, 10);
  MPrepareOp op;
  op.SetArea(0.0f, 0.0f, 1.0f, 1.0f);
  op.SetDownsamplePercent(50.0f);
  op.SetTargetPixelType(BITMAPTYPE_RGB);
  op.SetTargetDepth(BITDEPTH_8);
  op.SetInvert(true);
  // Reset also has to release this image, which the operation owns by now.
  op.SetImage(MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 2}).release());
  EXPECT_EQ(op.Reset(), MR_OKAY);
  auto result = Prepare(op, src.get());
  ASSERT_EQ(result.code, MR_OKAY);
  EXPECT_EQ(Bytes(*result.image), Bytes(*src));
}

}  // namespace
