/*
 * Checks that images, strips and palettes keep their format, buffer and position consistent, above
 * all when a call is refused. The tests build small images, call an operation and compare samples
 * or raw bytes with numbers worked out by hand or saved beforehand. Line lengths, sample
 * addressing, repacking and block reads run as parameterised suites fed from tables. Sample reads
 * start at the position set last, and row, column and block reads move it, so the order of calls
 * matters there. The heap limit is shared by the whole process, which is why it is lowered through
 * a guard object.
 */
#include "imaging/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/bitmap_strip.h"
#include "imaging/detail/buffer_heap.h"
#include "imaging/tests/image_fixtures.h"

namespace {

using imaging_test::FillPattern;
using imaging_test::Format;
using imaging_test::MakeImage;
using imaging_test::SampleAt;
using imaging_test::SetSampleAt;

// Lowers the heap limit for one test.
class BufferLimit {
 public:
  explicit BufferLimit(size_t bytes) { imaging_detail::SetBufferLimit(bytes); }
  // SIZE_MAX lifts the limit. Doing this in the destructor also covers a failed ASSERT, which
  // leaves the test early and would otherwise pass the limit on to the tests that follow.
  ~BufferLimit() { imaging_detail::SetBufferLimit(SIZE_MAX); }
};

TEST(BitmapTest, NewImageHasInitialFormat) {
  // Other tests build on this start: the one for SetBitsPerSample takes the 1-bit depth as proof
  // that a refused count changed nothing.
  MBitmap image;
  EXPECT_EQ(image.GetPixelType(), BITMAPTYPE_GRAY);
  EXPECT_EQ(image.GetDepthCode(), BITDEPTH_1);
  EXPECT_EQ(image.GetBitsPerSample(), 1);
  EXPECT_FLOAT_EQ(image.GetXResolution(), 300.0f);
  EXPECT_FLOAT_EQ(image.GetYResolution(), 300.0f);
  EXPECT_EQ(image.GetDataSize(), 0u);
  EXPECT_EQ(image.GetData(), nullptr);
  EXPECT_FALSE(image.IsAllocated());
  EXPECT_EQ(image.GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(image.GetUserValue(), 0);
  MPalette palette;
  image.GetPalette(palette);
  EXPECT_EQ(palette.GetSize(), 0);
}

// One format and width with the bytes a line must take under each of the three alignments.
struct LineCase {
  int32_t pixelType;
  int32_t depthCode;
  int32_t width;
  int32_t byteAligned;
  int32_t wordAligned;
  int32_t dwordAligned;
};

class BytesPerLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(BytesPerLineTest, FollowsAlignment) {
  const LineCase& c = GetParam();
  MBitmap image;
  image.SetPixelType(c.pixelType);
  image.SetDepthCode(c.depthCode);
  image.SetWidth(c.width);
  image.SetHeight(3);
  EXPECT_EQ(image.GetBytesPerLine(), c.byteAligned);
  // CalcBytesPerLine answers for an alignment without switching to it, so the image is still
  // byte-aligned until SetAlignment below.
  EXPECT_EQ(image.CalcBytesPerLine(LINEALIGN_WORD), c.wordAligned);
  EXPECT_EQ(image.CalcBytesPerLine(LINEALIGN_DWORD), c.dwordAligned);
  image.SetAlignment(LINEALIGN_DWORD);
  EXPECT_EQ(image.GetBytesPerLine(), c.dwordAligned);
  // The data bytes of a line leave the padding out and therefore keep the byte-aligned length
  // after the switch.
  EXPECT_EQ(image.GetLineDataBytes(), c.byteAligned);
  EXPECT_EQ(image.GetDataSize(), 3u * c.dwordAligned);
}

// Five 8-bit RGB pixels take 15 bytes, which round up to 16 for both word and dword. Nine 1-bit
// pixels take 2 bytes, since a started byte counts in full, and 4 when rounded to a dword. Three
// XRGB pixels take 12 bytes and need no padding at all.
INSTANTIATE_TEST_SUITE_P(Formats, BytesPerLineTest,
                         testing::Values(LineCase{BITMAPTYPE_RGB, BITDEPTH_8, 5, 15, 16, 16},
                                         LineCase{BITMAPTYPE_GRAY, BITDEPTH_1, 9, 2, 2, 4},
                                         LineCase{BITMAPTYPE_GRAY, BITDEPTH_4, 3, 2, 2, 4},
                                         LineCase{BITMAPTYPE_PALETTE, BITDEPTH_8, 7, 7, 8, 8},
                                         LineCase{BITMAPTYPE_GRAY, BITDEPTH_16, 3, 6, 6, 8},
                                         LineCase{BITMAPTYPE_XRGB, BITDEPTH_8, 3, 12, 12, 12},
                                         LineCase{BITMAPTYPE_RGB, BITDEPTH_16, 1, 6, 6, 8}));

TEST(BitmapTest, PixelSizesFollowTypeAndDepth) {
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_XRGB);
  image.SetDepthCode(BITDEPTH_8);
  EXPECT_EQ(image.GetBitsPerPixel(), 32);
  EXPECT_EQ(image.GetBytesPerPixel(), 4);
  // XRGB reports three samples although a pixel takes four bytes: the unused byte is not a sample.
  EXPECT_EQ(image.GetSamplesPerPixel(), 3);
  image.SetPixelType(BITMAPTYPE_PALETTE);
  image.SetDepthCode(BITDEPTH_4);
  EXPECT_EQ(image.GetBitsPerPixel(), 4);
  // Half a byte per pixel is reported as one, so this number cannot be used to work out the length
  // of a packed line.
  EXPECT_EQ(image.GetBytesPerPixel(), 1);
  EXPECT_EQ(image.GetSamplesPerPixel(), 1);
  // An unknown depth code is stored as it comes; the bit count derived from it is what reveals it,
  // with -1.
  image.SetDepthCode(9);
  EXPECT_EQ(image.GetDepthCode(), 9);
  EXPECT_EQ(image.GetBitsPerSample(), -1);
}

TEST(BitmapTest, FormatIsLockedWhileAllocated) {
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 10, 4});
  ASSERT_TRUE(image->IsAllocated());
  // Line length and buffer size follow from these five settings, so a change under a live buffer
  // would make reads land on the wrong bytes. Each setter must refuse and leave the old value.
  EXPECT_EQ(image->SetWidth(20), MR_LOGIC_ERROR);
  EXPECT_EQ(image->SetHeight(20), MR_LOGIC_ERROR);
  EXPECT_EQ(image->SetPixelType(BITMAPTYPE_RGB), MR_LOGIC_ERROR);
  EXPECT_EQ(image->SetDepthCode(BITDEPTH_16), MR_LOGIC_ERROR);
  EXPECT_EQ(image->SetBitsPerSample(16), MR_LOGIC_ERROR);
  EXPECT_EQ(image->GetWidth(), 10);
  EXPECT_EQ(image->GetHeight(), 4);
  EXPECT_EQ(image->GetPixelType(), BITMAPTYPE_GRAY);
  EXPECT_EQ(image->GetDepthCode(), BITDEPTH_8);
  // What stays free: resolutions, origins, user value.
  image->SetXResolution(150.0f);
  image->SetYOrigin(1.25f);
  image->SetUserValue(7);
  EXPECT_FLOAT_EQ(image->GetXResolution(), 150.0f);
  EXPECT_FLOAT_EQ(image->GetYOrigin(), 1.25f);
  EXPECT_EQ(image->GetUserValue(), 7);

  image->FreeData();
  EXPECT_FALSE(image->IsAllocated());
  EXPECT_EQ(image->GetData(), nullptr);
  // Freeing the buffer unlocks the format, and the size follows the new width at once: 20 bytes by
  // 4 lines are 80.
  EXPECT_EQ(image->SetWidth(20), MR_OKAY);
  EXPECT_EQ(image->GetWidth(), 20);
  EXPECT_EQ(image->GetDataSize(), 80u);
}

TEST(BitmapTest, SetBitsPerSampleAcceptsOnlyKnownCounts) {
  MBitmap image;
  // Two bits is a plausible count without a depth code; it must be refused and the depth left as
  // it was.
  EXPECT_EQ(image.SetBitsPerSample(2), MR_LOGIC_ERROR);
  EXPECT_EQ(image.GetDepthCode(), BITDEPTH_1);
  const struct {
    int16_t bits;
    int32_t code;
  } cases[] = {{1, BITDEPTH_1}, {4, BITDEPTH_4}, {8, BITDEPTH_8}, {16, BITDEPTH_16}};
  for (const auto& c : cases) {
    EXPECT_EQ(image.SetBitsPerSample(c.bits), MR_OKAY);
    EXPECT_EQ(image.GetDepthCode(), c.code);
    EXPECT_EQ(image.GetBitsPerSample(), c.bits);
  }
}

class AlignmentRepackTest : public testing::TestWithParam<Format> {};

// Every pixel keeps its value through BYTE -> DWORD -> WORD -> BYTE, and the
// lines sit at the new strides.
TEST_P(AlignmentRepackTest, KeepsEveryPixel) {
  auto image = MakeImage(GetParam());
  FillPattern(*image);
  const uint16_t channels = image->GetSamplesPerPixel();
  std::vector<uint16_t> before;
  for (int32_t y = 0; y < image->GetHeight(); ++y) {
    for (int32_t x = 0; x < image->GetWidth(); ++x) {
      for (int32_t c = 0; c < channels; ++c) {
        before.push_back(SampleAt(*image, x, y, c));
      }
    }
  }
  const std::vector<uint8_t> line0(image->GetData(), image->GetData() + image->GetLineDataBytes());
  // The order makes lines move apart first and then together again: three 4-bit pixels take 2
  // bytes, then 4, then 2, then 2.
  for (int32_t alignment : {LINEALIGN_DWORD, LINEALIGN_WORD, LINEALIGN_BYTE}) {
    ASSERT_EQ(image->SetAlignment(alignment), MR_OKAY);
    EXPECT_EQ(image->GetAlignment(), alignment);
    EXPECT_EQ(image->GetBytesPerLine(), image->CalcBytesPerLine(alignment));
    EXPECT_EQ(image->GetDataSize(), uint32_t(image->GetHeight() * image->GetBytesPerLine()));
    EXPECT_TRUE(image->IsAllocated());
    size_t i = 0;
    for (int32_t y = 0; y < image->GetHeight(); ++y) {
      for (int32_t x = 0; x < image->GetWidth(); ++x) {
        for (int32_t c = 0; c < channels; ++c) {
          // Samples are visited in the order in which they were collected, so the running index
          // finds the matching value.
          ASSERT_EQ(SampleAt(*image, x, y, c), before[i++]) << x << "," << y << " a=" << alignment;
        }
      }
    }
    EXPECT_EQ(0, std::memcmp(image->GetData(), line0.data(), line0.size()));
  }
}

// The one-pixel grey line changes its length at every step, from 1 byte to 4, 2 and back to 1. The
// 1-bit and 4-bit cases have widths that leave the last byte of a line partly used.
INSTANTIATE_TEST_SUITE_P(Formats, AlignmentRepackTest,
                         testing::Values(Format{BITMAPTYPE_RGB, BITDEPTH_8, 5, 3},
                                         Format{BITMAPTYPE_GRAY, BITDEPTH_1, 9, 3},
                                         Format{BITMAPTYPE_GRAY, BITDEPTH_4, 3, 4},
                                         Format{BITMAPTYPE_GRAY, BITDEPTH_8, 1, 5},
                                         Format{BITMAPTYPE_RGB, BITDEPTH_16, 1, 3}));

TEST(BitmapTest, FailedRepackKeepsOldLayout) {
  auto image = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 5, 3});
  FillPattern(*image);
  const std::vector<uint8_t> before(image->GetData(), image->GetData() + image->GetDataSize());
  // The limit equals the present 45 bytes, so a buffer of the old size would still be granted, but
  // not the 48 bytes that three lines of 16 need.
  BufferLimit limit(before.size());
  EXPECT_EQ(image->SetAlignment(LINEALIGN_DWORD), MR_OUT_OF_MEMORY);
  // Alignment, line length and bytes must stay together in the old state: a new stride over old
  // bytes would shift each line after the first.
  EXPECT_EQ(image->GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(image->GetBytesPerLine(), 15);
  ASSERT_TRUE(image->IsAllocated());
  EXPECT_EQ(0, std::memcmp(image->GetData(), before.data(), before.size()));
}

TEST(BitmapTest, SetDataSizeKeepsBufferWhenResizeFails) {
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 4, 4});
  FillPattern(*image);
  uint8_t* const buffer = image->GetData();
  const std::vector<uint8_t> before(buffer, buffer + 16);
  {
    // 16 bytes stay allowed and 64 do not. The inner block ends the limit before the resize that
    // has to succeed.
    BufferLimit limit(16);
    EXPECT_EQ(image->SetDataSize(64), MR_OUT_OF_MEMORY);
  }
  // The same address shows that the failed resize neither moved nor released the buffer.
  EXPECT_EQ(image->GetData(), buffer);
  EXPECT_TRUE(image->IsAllocated());
  EXPECT_EQ(0, std::memcmp(image->GetData(), before.data(), before.size()));
  // A successful resize keeps the bytes; size 0 releases the buffer.
  EXPECT_EQ(image->SetDataSize(64), MR_OKAY);
  EXPECT_EQ(0, std::memcmp(image->GetData(), before.data(), before.size()));
  EXPECT_EQ(image->SetDataSize(0), MR_OKAY);
  EXPECT_EQ(image->GetData(), nullptr);
  // After the release by size 0, a new size allocates again. An image that never had a buffer
  // behaves differently, as the next test shows.
  EXPECT_EQ(image->SetDataSize(8), MR_OKAY);
  EXPECT_NE(image->GetData(), nullptr);
}

TEST(BitmapTest, SetDataSizeWithoutBufferOnlyRecords) {
  MBitmap image;
  EXPECT_EQ(image.SetDataSize(1234), MR_OKAY);
  EXPECT_EQ(image.GetData(), nullptr);
  uint32_t size = 0;
  // DetachData takes a null for the buffer and then reports the size alone, which makes the
  // recorded number visible.
  image.DetachData(nullptr, &size);
  EXPECT_EQ(size, 1234u);
}

TEST(BitmapTest, AllocateDataRefusesWhatTheHeapCannotGive) {
  MBitmap huge;  // 100000 x 100000 RGB 16-bit: beyond 32-bit sizes
  huge.SetPixelType(BITMAPTYPE_RGB);
  huge.SetDepthCode(BITDEPTH_16);
  huge.SetWidth(100000);
  huge.SetHeight(100000);
  // A line takes 600,000 bytes and the image 60,000,000,000, far above the 4,294,967,295 that a
  // 32-bit size can express.
  EXPECT_EQ(huge.AllocateData(), MR_OUT_OF_MEMORY);
  EXPECT_FALSE(huge.IsAllocated());
  EXPECT_EQ(huge.GetData(), nullptr);

  // 3 data bytes a line fit 32 bits for 2^30 lines, the 4 of a padded line
  // do not: the size would wrap to 0.
  MBitmap padded;
  padded.SetPixelType(BITMAPTYPE_RGB);
  padded.SetDepthCode(BITDEPTH_8);
  padded.SetWidth(1);
  padded.SetHeight(1 << 30);
  padded.SetAlignment(LINEALIGN_DWORD);
  EXPECT_EQ(padded.AllocateData(), MR_OUT_OF_MEMORY);
  EXPECT_EQ(padded.GetData(), nullptr);

  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 10, 10});
  // MakeImage has already allocated, so the buffer is freed first; the limit of 50 then meets a
  // fresh request for 100 bytes.
  image->FreeData();
  BufferLimit limit(50);
  EXPECT_EQ(image->AllocateData(), MR_OUT_OF_MEMORY);
  EXPECT_FALSE(image->IsAllocated());
  EXPECT_EQ(image->GetData(), nullptr);
}

TEST(BitmapTest, AttachAndDetachHandOverTheBuffer) {
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_GRAY);
  image.SetDepthCode(BITDEPTH_8);
  image.SetWidth(2);
  image.SetHeight(2);
  // The buffer must come from std::malloc, because the image takes it over as a block of the C
  // heap.
  auto* buffer = static_cast<uint8_t*>(std::malloc(4));
  std::memcpy(buffer, "\x01\x02\x03\x04", 4);
  EXPECT_EQ(image.AttachData(buffer, 4), MR_OKAY);
  EXPECT_TRUE(image.IsAllocated());
  EXPECT_EQ(SampleAt(image, 1, 1), 4);
  uint8_t* out = nullptr;
  uint32_t size = 0;
  EXPECT_EQ(image.DetachData(&out, &size), MR_OKAY);
  // Detaching gives back the very block that was attached, not a copy of it.
  EXPECT_EQ(out, buffer);
  EXPECT_EQ(size, 4u);
  EXPECT_FALSE(image.IsAllocated());
  EXPECT_EQ(image.GetData(), nullptr);
  // The image let go of the buffer when it was detached, so freeing it falls to the test.
  std::free(out);
  // Attaching null is accepted but leaves the image without a buffer, and so not allocated.
  EXPECT_EQ(image.AttachData(nullptr, 0), MR_OKAY);
  EXPECT_FALSE(image.IsAllocated());
}

TEST(BitmapTest, ClearDataZeroesTheBuffer) {
  // Three bytes of data are padded to four a line, and the loop runs over the whole 12 bytes, so
  // padding that kept its 0xAB would show up too.
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 3, 3, LINEALIGN_DWORD}, 0xAB);
  EXPECT_EQ(image->ClearData(), MR_OKAY);
  for (uint32_t i = 0; i < image->GetDataSize(); ++i) {
    ASSERT_EQ(image->GetData()[i], 0);
  }
}

struct SampleCase {
  // Becomes part of the test's name, where GoogleTest takes letters, digits and underscores.
  const char* name;
  Format format;
  std::vector<uint8_t> line;  // line 0
  int32_t x;
  // Has no effect where a pixel is one sample: gray4_even passes 2 and palette8 passes 1, and both
  // still expect the pixel's value.
  int32_t channel;
  uint16_t expected;
};

class SampleAddressingTest : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleAddressingTest, ReadsTheAddressedSample) {
  const SampleCase& c = GetParam();
  auto image = MakeImage(c.format);
  // Copied without a length check, so a table row must not give more bytes than the image holds.
  std::memcpy(image->GetData(), c.line.data(), c.line.size());
  EXPECT_EQ(SampleAt(*image, c.x, 0, c.channel), c.expected);
}

// In 0x9C the even pixel 2 is the high half, 9, and the odd pixel 3 the low half, 12. One-bit
// pixels count from the top bit, so x = 15 is the lowest bit of the second byte. Pixel 1 of 16-bit
// RGB starts at byte 6 and its green at byte 8, where CD AB reads as 0xABCD. The last two rows
// have non-zero bytes but a format that sample access does not cover, which reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, SampleAddressingTest,
    testing::Values(
        SampleCase{"gray1_msb", {BITMAPTYPE_GRAY, BITDEPTH_1, 16, 1}, {0x80, 0x01}, 0, 0, 1},
        SampleCase{"gray1_x1", {BITMAPTYPE_GRAY, BITDEPTH_1, 16, 1}, {0x80, 0x01}, 1, 0, 0},
        SampleCase{"gray1_x15", {BITMAPTYPE_GRAY, BITDEPTH_1, 16, 1}, {0x80, 0x01}, 15, 0, 1},
        SampleCase{"gray4_even", {BITMAPTYPE_GRAY, BITDEPTH_4, 4, 1}, {0x12, 0x9C}, 2, 2, 9},
        SampleCase{"gray4_odd", {BITMAPTYPE_GRAY, BITDEPTH_4, 4, 1}, {0x12, 0x9C}, 3, 0, 12},
        SampleCase{"palette8", {BITMAPTYPE_PALETTE, BITDEPTH_8, 3, 1}, {5, 6, 7}, 2, 1, 7},
        SampleCase{"gray16_le", {BITMAPTYPE_GRAY, BITDEPTH_16, 2, 1}, {1, 2, 0x34, 0x12}, 1, 0,
                   0x1234},
        SampleCase{"rgb8_blue", {BITMAPTYPE_RGB, BITDEPTH_8, 2, 1}, {1, 2, 3, 4, 5, 6}, 1, 2, 6},
        SampleCase{"rgb8_red", {BITMAPTYPE_RGB, BITDEPTH_8, 2, 1}, {1, 2, 3, 4, 5, 6}, 1, 0, 4},
        SampleCase{"rgb16_green",
                   {BITMAPTYPE_RGB, BITDEPTH_16, 2, 1},
                   {0, 0, 0, 0, 0, 0, 1, 0, 0xCD, 0xAB, 3, 0},
                   1, 1, 0xABCD},
        SampleCase{"rgb4_is_zero", {BITMAPTYPE_RGB, BITDEPTH_4, 2, 1}, {0xFF, 0xFF, 0xFF}, 1, 1, 0},
        SampleCase{"xrgb_is_zero", {BITMAPTYPE_XRGB, BITDEPTH_8, 1, 1}, {9, 9, 9, 9}, 0, 1, 0}),
    [](const testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.name); });

TEST(BitmapTest, OneBitSetChangesOnlyTheAddressedPixel) {
  for (uint8_t initial : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}}) {
    for (int32_t x = 0; x < 8; ++x) {
      // 3 has its lowest bit set and counts as 1. With bytes that start clear, set and mixed, both
      // setting and clearing a bit are seen to spare the other seven.
      for (uint16_t value : {uint16_t{0}, uint16_t{1}, uint16_t{3}}) {
        auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_1, 16, 2}, initial);
        SetSampleAt(*image, x, 1, value);
        const uint8_t mask = static_cast<uint8_t>(0x80 >> x);
        const uint8_t expected = (value & 1) ? (initial | mask) : (initial & ~mask);
        ASSERT_EQ(image->GetData()[2], expected) << int(initial) << " x=" << x;
        ASSERT_EQ(image->GetData()[3], initial);
        ASSERT_EQ(image->GetData()[0], initial);
        ASSERT_EQ(SampleAt(*image, x, 1), value & 1);
      }
    }
  }
}

TEST(BitmapTest, FourBitSetChangesOnlyTheAddressedNibble) {
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_4, 6, 1}, 0x5A);
  // Pixel 3 is odd and sits in the low half of byte 1, so 0x5A becomes 0x59.
  SetSampleAt(*image, 3, 0, 9);
  EXPECT_EQ(image->GetData()[0], 0x5A);
  EXPECT_EQ(image->GetData()[1], 0x59);
  EXPECT_EQ(image->GetData()[2], 0x5A);
  SetSampleAt(*image, 4, 0, 0x1F);  // only the low four bits count
  // Pixel 4 is even and takes the high half of byte 2: 0x1F is cut to F and 0x5A becomes 0xFA.
  EXPECT_EQ(image->GetData()[2], 0xFA);
  EXPECT_EQ(SampleAt(*image, 3, 0), 9);
}

TEST(BitmapTest, PixelAccessByType) {
  const uint16_t in[3] = {0x1234, 0x5678, 0x9ABC};
  uint16_t out[3] = {};

  auto rgb8 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 2, 1});
  rgb8->SetPosition(1, 0);
  // Eight-bit images store the low byte of a value and do not scale it: 0x1234 is stored as 0x34.
  // The pixel at x = 1 starts at byte 3.
  rgb8->SetPixel(in);
  EXPECT_EQ(rgb8->GetData()[3], 0x34);
  EXPECT_EQ(rgb8->GetData()[4], 0x78);
  EXPECT_EQ(rgb8->GetData()[5], 0xBC);
  rgb8->GetPixel(out);
  EXPECT_EQ(out[0], 0x34);
  EXPECT_EQ(out[2], 0xBC);

  auto rgb16 = MakeImage({BITMAPTYPE_RGB, BITDEPTH_16, 1, 1});
  rgb16->SetPosition(0, 0);
  rgb16->SetPixel(in);
  rgb16->GetPixel(out);
  EXPECT_EQ(out[0], 0x1234);
  EXPECT_EQ(out[1], 0x5678);
  EXPECT_EQ(out[2], 0x9ABC);
  EXPECT_EQ(rgb16->GetData()[0], 0x34);  // little-endian words

  auto gray = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 2, 1});
  gray->SetPosition(1, 0);
  gray->SetPixel(in);  // the middle value is the sample
  EXPECT_EQ(gray->GetData()[1], 0x78);
  // One grey sample fills all three values on reading.
  gray->GetPixel(out);
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[1], 0x78);
  EXPECT_EQ(out[2], 0x78);

  // Pixel access leaves XRGB alone: the write changes no byte, and the read leaves the caller's
  // values as they were.
  auto xrgb = MakeImage({BITMAPTYPE_XRGB, BITDEPTH_8, 1, 1}, 0x11);
  xrgb->SetPosition(0, 0);
  xrgb->SetPixel(in);
  EXPECT_EQ(xrgb->GetData()[1], 0x11);
  uint16_t untouched[3] = {7, 7, 7};
  xrgb->GetPixel(untouched);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(untouched[2], 7);
}

TEST(BitmapTest, RgbSetSampleMapsUnknownChannelsToRed) {
  auto image = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 1, 1});
  image->SetPosition(0, 0);
  image->SetSample(10, 1);
  image->SetSample(20, 2);
  // Channels 1 and 2 are green and blue; 7 and -1 both fall back to red, so the later 40 replaces
  // the 30. Reading channel 9 follows the same rule.
  image->SetSample(30, 7);
  image->SetSample(40, -1);
  EXPECT_EQ(image->GetData()[0], 40);
  EXPECT_EQ(image->GetData()[1], 10);
  EXPECT_EQ(image->GetData()[2], 20);
  EXPECT_EQ(image->GetSample(9), 40);
}

// RGB 16-bit: red holds x and green y, so the samples tell the position.
std::unique_ptr<MBitmap> PositionImage(int32_t width, int32_t height) {
  // Sixteen bits are needed because the inch test uses x up to 300, which a byte could not hold.
  auto image = MakeImage({BITMAPTYPE_RGB, BITDEPTH_16, width, height});
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      SetSampleAt(*image, x, y, static_cast<uint16_t>(x), 0);
      SetSampleAt(*image, x, y, static_cast<uint16_t>(y), 1);
    }
  }
  return image;
}

// Reads the current position back through the samples, so it works just for images made by
// PositionImage.
void ExpectPosition(MBitmap& image, int32_t x, int32_t y) {
  EXPECT_EQ(image.GetSample(0), x);
  EXPECT_EQ(image.GetSample(1), y);
}

TEST(BitmapTest, PositionsInInchesRoundAndInMillimetresTruncate) {
  // At 300 dpi the last column, 300, lies exactly at 1 inch and the last line, 150, at half an
  // inch, so the first position below is still inside.
  auto image = PositionImage(301, 151);
  EXPECT_EQ(image->SetPositionInches(1.0f, 0.5f), MR_OKAY);
  ExpectPosition(*image, 300, 150);
  EXPECT_EQ(image->SetPositionInches(0.0016f, 0.0f), MR_OKAY);  // 0.48 rounds down
  ExpectPosition(*image, 0, 0);
  EXPECT_EQ(image->SetPositionInches(0.0017f, 0.0f), MR_OKAY);  // 0.51 rounds up
  ExpectPosition(*image, 1, 0);
  EXPECT_EQ(image->SetPositionMillimeters(25.4f, 0.0f), MR_OKAY);
  // The product of 25.4, the single-precision inch factor and 300 ends just below 300, so
  // truncation gives 299 where rounding would give 300. In the same way 12.7 mm ends at 149.
  ExpectPosition(*image, 299, 0);
  EXPECT_EQ(image->SetPositionMillimeters(12.7f, 12.7f), MR_OKAY);
  ExpectPosition(*image, 149, 149);
}

TEST(BitmapTest, PositionOutsideIsRefusedAndKeepsTheOld) {
  auto image = PositionImage(4, 3);
  ASSERT_EQ(image->SetPosition(2, 1), MR_OKAY);
  // One step outside on each of the four sides, then the smallest int32.
  const struct {
    int32_t x;
    int32_t y;
  } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT32_MIN, 0}};
  for (const auto& p : outside) {
    EXPECT_EQ(image->SetPosition(p.x, p.y), MR_LOGIC_ERROR);
  }
  // No int32 can hold this position; it must be refused and not wrap round into a column that
  // exists.
  EXPECT_EQ(image->SetPositionInches(1e30f, 0.0f), MR_LOGIC_ERROR);
  EXPECT_EQ(image->SetPositionMillimeters(-1.0f, 0.0f), MR_LOGIC_ERROR);
  // Seven refused calls later the position is still the one set at the start.
  ExpectPosition(*image, 2, 1);
}

TEST(BitmapTest, RowColumnAndBlockReads) {
  auto image = PositionImage(6, 5);
  // Room for the whole 6 by 5 image, filled with a value that no coordinate in it has.
  std::vector<uint16_t> out(30, 0xFFFF);
  image->SetPosition(2, 1);
  ASSERT_EQ(image->GetRowSamples(4, out.data(), 0), MR_OKAY);  // reaches the right edge
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 5);
  EXPECT_EQ(image->GetRowSamples(1, out.data(), 0), MR_LOGIC_ERROR);  // posX is now 6

  image->SetPosition(3, 1);
  ASSERT_EQ(image->GetColumnSamples(4, out.data(), 1), MR_OKAY);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(image->GetColumnSamples(1, out.data(), 1), MR_LOGIC_ERROR);
  EXPECT_EQ(image->GetRowSamples(1, out.data(), 1), MR_LOGIC_ERROR);  // posY is now 5

  image->SetPosition(1, 2);
  EXPECT_EQ(image->GetBlockSamples(6, 1, out.data(), 0), MR_LOGIC_ERROR);  // one too wide
  EXPECT_EQ(image->GetBlockSamples(5, 4, out.data(), 0), MR_LOGIC_ERROR);  // one too tall
  // Lines follow each other in the output without gaps: at a width of 5 the second starts at
  // out[5] and the third ends at out[14]. Green holds y, hence 2, 3 and 4.
  ASSERT_EQ(image->GetBlockSamples(5, 3, out.data(), 1), MR_OKAY);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[5], 3);
  EXPECT_EQ(out[14], 4);
  EXPECT_EQ(image->GetBlockSamples(1, 1, out.data(), 1), MR_LOGIC_ERROR);  // position is (6, 4)
  image->SetPosition(0, 0);
  // A block leaves the position behind its last sample, on its last line: 2 by 2 from (0, 0) ends
  // at (2, 1), so the row read that follows starts at x = 2.
  ASSERT_EQ(image->GetBlockSamples(2, 2, out.data(), 0), MR_OKAY);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(image->GetRowSamples(1, out.data(), 0), MR_OKAY);  // position is (2, 1)
  EXPECT_EQ(out[0], 2);
  // An empty-width block still moves down to its last line.
  image->SetPosition(2, 0);
  ASSERT_EQ(image->GetBlockSamples(0, 3, out.data(), 0), MR_OKAY);
  ASSERT_EQ(image->GetColumnSamples(1, out.data(), 1), MR_OKAY);
  EXPECT_EQ(out[0], 2);  // read at line 2
  // A negative count is an error, not an empty read.
  EXPECT_EQ(image->GetRowSamples(-1, out.data(), 0), MR_LOGIC_ERROR);
}

// Block reads of 8-bit samples go sixteen at a time with a tail: widths and
// starts around that step, on unpadded lines so that the last sample read is
// the buffer's last byte, each sample equal to the one GetSample reads.
struct BlockReadCase {
  int32_t pixelType;
  int32_t width;
  // The block runs from this column to the right edge, so width - left samples are read from each
  // line.
  int32_t left;
};

class BlockReadTest : public testing::TestWithParam<BlockReadCase> {};

TEST_P(BlockReadTest, EverySampleOfTheBlock) {
  const BlockReadCase c = GetParam();
  auto image = imaging_test::MakeImage({c.pixelType, BITDEPTH_8, c.width, 2});
  for (uint32_t i = 0; i < image->GetDataSize(); ++i) {
    // Neighbouring bytes differ by 7, so a read that is one byte or one channel off gives another
    // value. The pattern repeats only after 256 bytes.
    image->GetData()[i] = static_cast<uint8_t>(i * 7 + 3);
  }
  const int32_t w = c.width - c.left;
  for (int32_t channel = 0; channel < 3; ++channel) {
    std::vector<uint16_t> block(static_cast<size_t>(w) * 2);
    // Has to be set anew for each channel, because both the block read and the comparison below
    // move the position.
    ASSERT_EQ(image->SetPosition(c.left, 0), MR_OKAY);
    ASSERT_EQ(image->GetBlockSamples(w, 2, block.data(), channel), MR_OKAY);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // GetSample reads at the current position, so the reference value needs a move for each
        // pixel.
        ASSERT_EQ(image->SetPosition(c.left + x, y), MR_OKAY);
        EXPECT_EQ(block[static_cast<size_t>(y) * w + x], image->GetSample(channel))
            << "channel " << channel << " at " << c.left + x << ", " << y;
      }
    }
  }
}

// The block widths are 16, 16, 33, 32, 15, 16, 32, 32 and 42: whole steps of sixteen, steps with a
// tail of 1 or 10, and 15, which is tail alone. Starts other than 0 put the first sample inside
// the line.
INSTANTIATE_TEST_SUITE_P(
    WidthsAndStarts, BlockReadTest,
    testing::Values(BlockReadCase{BITMAPTYPE_RGB, 16, 0}, BlockReadCase{BITMAPTYPE_RGB, 17, 1},
                    BlockReadCase{BITMAPTYPE_RGB, 33, 0}, BlockReadCase{BITMAPTYPE_RGB, 40, 8},
                    BlockReadCase{BITMAPTYPE_RGB, 15, 0}, BlockReadCase{BITMAPTYPE_XRGB, 16, 0},
                    BlockReadCase{BITMAPTYPE_XRGB, 35, 3}, BlockReadCase{BITMAPTYPE_GRAY, 32, 0},
                    BlockReadCase{BITMAPTYPE_GRAY, 47, 5}));

TEST(BitmapTest, SampleAccessWithoutBufferIsHarmless) {
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_GRAY);
  image.SetDepthCode(BITDEPTH_8);
  image.SetWidth(4);
  image.SetHeight(4);
  // A position is checked against width and height alone, so it is accepted without a buffer.
  // After that a single read gives 0, a write does nothing, and a row read reports the error.
  ASSERT_EQ(image.SetPosition(1, 1), MR_OKAY);
  EXPECT_EQ(image.GetSample(0), 0);
  image.SetSample(5, 0);
  uint16_t out[4] = {};
  EXPECT_EQ(image.GetRowSamples(2, out, 0), MR_LOGIC_ERROR);
}

TEST(BitmapTest, CopyConstructorAndAssignCopyDeeply) {
  auto source = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 3, 2, LINEALIGN_DWORD});
  FillPattern(*source);
  source->SetXOrigin(1.5f);
  source->SetUserValue(42);
  MPalette palette;
  palette.SetSize(3);
  source->SetPalette(palette);

  MBitmap copy(*source);
  EXPECT_TRUE(copy.IsAllocated());
  EXPECT_NE(copy.GetData(), source->GetData());
  EXPECT_EQ(copy.GetDataSize(), source->GetDataSize());
  EXPECT_EQ(0, std::memcmp(copy.GetData(), source->GetData(), source->GetDataSize()));
  EXPECT_EQ(copy.GetAlignment(), LINEALIGN_DWORD);
  EXPECT_FLOAT_EQ(copy.GetXOrigin(), 1.5f);
  EXPECT_EQ(copy.GetUserValue(), 42);
  MPalette copied;
  copy.GetPalette(copied);
  EXPECT_EQ(copied.GetSize(), 3);
  // Changing the copy must not show in the source, which proves that the buffers are separate.
  copy.GetData()[0] ^= 0xFF;
  EXPECT_NE(copy.GetData()[0], source->GetData()[0]);

  // The target has a buffer and another format. The setters would refuse here, but Assign replaces
  // format and buffer together.
  auto target = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_1, 50, 50});
  target->Assign(*source);
  EXPECT_EQ(target->GetWidth(), 3);
  EXPECT_EQ(target->GetPixelType(), BITMAPTYPE_RGB);
  EXPECT_EQ(0, std::memcmp(target->GetData(), source->GetData(), source->GetDataSize()));
  uint8_t* const data = target->GetData();
  // Assigning an image to itself must keep its buffer, as releasing it first would destroy the
  // very bytes to be copied.
  EXPECT_EQ(&target->Assign(*target), target.get());
  EXPECT_EQ(target->GetData(), data);

  MBitmap empty;
  // A source without a buffer takes the target's buffer away as well.
  target->Assign(empty);
  EXPECT_EQ(target->GetData(), nullptr);
  EXPECT_FALSE(target->IsAllocated());
}

TEST(BitmapTest, KindsOfImages) {
  MBitmap bitmap;
  MBitmapStrip strip;
  EXPECT_TRUE(bitmap.IsKindOf(CLASS_BITMAP));
  EXPECT_FALSE(bitmap.IsKindOf(CLASS_BITMAPSTRIP));
  EXPECT_TRUE(strip.IsKindOf(CLASS_BITMAP));
  EXPECT_TRUE(strip.IsKindOf(CLASS_BITMAPSTRIP));
  EXPECT_FALSE(strip.IsKindOf(2));
  EXPECT_EQ(bitmap.GetKind(), CLASS_BITMAP);
  // GetKind answers CLASS_BITMAP for a strip too, so code that must tell the two apart needs
  // IsKindOf.
  EXPECT_EQ(strip.GetKind(), CLASS_BITMAP);
  EXPECT_STREQ(strip.GetTypeName(), "MBITMAPSTRIP");
  EXPECT_EQ(strip.GetFirstLine(), 0);
  EXPECT_EQ(strip.GetFullHeight(), 0);
}

TEST(BitmapTest, StripAttributesFollowOnlyFromStrips) {
  MBitmapStrip source;
  source.SetFirstLine(12);
  source.SetFullHeight(80);
  source.SetWidth(7);
  MBitmapStrip strip;
  strip.CopyAttributes(source);
  EXPECT_EQ(strip.GetFirstLine(), 12);
  EXPECT_EQ(strip.GetFullHeight(), 80);
  EXPECT_EQ(strip.GetWidth(), 7);

  MBitmap plain;
  plain.SetWidth(3);
  // A plain image has no first line to pass on, so the strip keeps its 12 and takes over the
  // shared attributes such as the width.
  strip.CopyAttributes(plain);
  EXPECT_EQ(strip.GetFirstLine(), 12);
  EXPECT_EQ(strip.GetWidth(), 3);

  MBitmap copyOfStrip(source);  // as an MBitmap: strip fields stay behind
  EXPECT_EQ(copyOfStrip.GetWidth(), 7);
}

TEST(BitmapTest, AssignStripCopiesStripAndBuffer) {
  MBitmapStrip source;
  source.SetPixelType(BITMAPTYPE_GRAY);
  source.SetDepthCode(BITDEPTH_8);
  source.SetWidth(3);
  source.SetHeight(2);
  ASSERT_EQ(source.AllocateData(), MR_OKAY);
  FillPattern(source);
  source.SetFirstLine(5);
  source.SetFullHeight(9);

  MBitmapStrip target;
  target.SetPixelType(BITMAPTYPE_GRAY);
  target.SetDepthCode(BITDEPTH_8);
  target.SetWidth(10);
  target.SetHeight(10);
  ASSERT_EQ(target.AllocateData(), MR_OKAY);  // released by the assignment (ASan checks leaks)
  target.AssignStrip(source);
  EXPECT_EQ(target.GetFirstLine(), 5);
  EXPECT_EQ(target.GetFullHeight(), 9);
  EXPECT_EQ(target.GetWidth(), 3);
  EXPECT_NE(target.GetData(), source.GetData());
  // The 6 bytes are 3 pixels by 2 lines of 8-bit grey.
  EXPECT_EQ(0, std::memcmp(target.GetData(), source.GetData(), 6));
  // Assigning a strip to itself must leave it as it is.
  target.AssignStrip(target);
  EXPECT_EQ(target.GetWidth(), 3);
}

TEST(BitmapTest, ExtractAndPutStrip) {
  auto image = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 5, 100, LINEALIGN_DWORD});
  FillPattern(*image);
  image->SetUserValue(3);
  std::unique_ptr<MBitmapStrip> strip(image->ExtractStrip(10, 20));
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetHeight(), 20);
  EXPECT_EQ(strip->GetWidth(), 5);
  // A strip remembers its first line and the height of the image it came from; PutStrip takes the
  // place from the former.
  EXPECT_EQ(strip->GetFirstLine(), 10);
  EXPECT_EQ(strip->GetFullHeight(), 100);
  EXPECT_EQ(strip->GetUserValue(), 3);
  EXPECT_EQ(strip->GetAlignment(), LINEALIGN_DWORD);
  const size_t line = static_cast<size_t>(image->GetBytesPerLine());
  ASSERT_EQ(strip->GetDataSize(), 20 * line);
  // Lines are 16 bytes in both, so the strip equals the 320 bytes from offset 160 on, padding
  // included.
  EXPECT_EQ(0, std::memcmp(strip->GetData(), image->GetData() + 10 * line, 20 * line));

  // Back into a blank image of the same format, through a strip of another
  // alignment: exactly lines 10 to 29 change, and the strip keeps its layout.
  auto blank = MakeImage({BITMAPTYPE_RGB, BITDEPTH_8, 5, 100, LINEALIGN_DWORD});
  // The strip now has lines of 15 bytes and the target lines of 16, so one copy of the whole block
  // would shift each line after the first.
  ASSERT_EQ(strip->SetAlignment(LINEALIGN_BYTE), MR_OKAY);
  EXPECT_EQ(blank->PutStrip(0, strip.get()), MR_OKAY);
  EXPECT_EQ(strip->GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(strip->GetBytesPerLine(), 15);
  for (size_t y = 0; y < 100; ++y) {
    const bool inStrip = y >= 10 && y < 30;
    const uint8_t* got = blank->GetData() + y * line;
    // Stops at the 15 data bytes of a line; the padding byte is left out of the comparison.
    for (size_t i = 0; i < 15; ++i) {
      ASSERT_EQ(got[i], inStrip ? image->GetData()[y * line + i] : 0) << y << " " << i;
    }
  }
}

TEST(BitmapTest, StripsOutsideTheImageAreRefused) {
  auto image = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 4, 10});
  // A negative start, an end one past the last line (8 + 3 = 11), more lines than the image has, a
  // negative count, a sum that overflows int32, and a line just below the image.
  const struct {
    int32_t first;
    int32_t lines;
  } outside[] = {{-1, 5}, {8, 3}, {0, 11}, {5, -1}, {INT32_MAX, 2}, {10, 1}};
  for (const auto& c : outside) {
    EXPECT_EQ(image->ExtractStrip(c.first, c.lines), nullptr) << c.first << " " << c.lines;
  }
  std::unique_ptr<MBitmapStrip> whole(image->ExtractStrip(0, 10));
  EXPECT_NE(whole, nullptr);
  // No lines at the very end is still inside, as 10 + 0 equals the height; the result is an empty
  // strip, not null.
  std::unique_ptr<MBitmapStrip> none(image->ExtractStrip(10, 0));
  EXPECT_NE(none, nullptr);

  MBitmap noBuffer;
  EXPECT_EQ(noBuffer.ExtractStrip(0, 0), nullptr);
  {
    // Three lines of 4 bytes need 12, more than the limit of 8, so the strip cannot get its
    // buffer.
    BufferLimit limit(8);
    EXPECT_EQ(image->ExtractStrip(0, 3), nullptr);
  }

  std::unique_ptr<MBitmapStrip> strip(image->ExtractStrip(2, 4));
  ASSERT_NE(strip, nullptr);
  FillPattern(*strip);
  auto target = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 4, 10}, 0x77);
  strip->SetFirstLine(7);  // 7 + 4 > 10
  EXPECT_EQ(target->PutStrip(0, strip.get()), MR_LOGIC_ERROR);
  strip->SetFirstLine(-1);
  EXPECT_EQ(target->PutStrip(0, strip.get()), MR_LOGIC_ERROR);
  EXPECT_EQ(target->PutStrip(0, nullptr), MR_LOGIC_ERROR);
  // One pixel wider than the strip; the next image differs in depth instead. PutStrip refuses
  // both, as the lines would not match.
  auto wider = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_8, 5, 10}, 0x77);
  strip->SetFirstLine(0);
  EXPECT_EQ(wider->PutStrip(0, strip.get()), MR_LOGIC_ERROR);
  auto otherDepth = MakeImage({BITMAPTYPE_GRAY, BITDEPTH_16, 4, 10}, 0x77);
  EXPECT_EQ(otherDepth->PutStrip(0, strip.get()), MR_LOGIC_ERROR);
  // None of the refused calls may have written part of a strip before it failed.
  for (uint32_t i = 0; i < target->GetDataSize(); ++i) {
    ASSERT_EQ(target->GetData()[i], 0x77);
  }
  strip->SetFirstLine(6);  // the last lines that fit
  EXPECT_EQ(target->PutStrip(0, strip.get()), MR_OKAY);
  EXPECT_EQ(0, std::memcmp(target->GetData() + 24, strip->GetData(), 16));

  // A strip whose buffer is shorter than its lines is not read past its end.
  auto* shortBuffer = static_cast<uint8_t*>(std::malloc(4));
  // The strip still claims four lines of 4 bytes, 16 in all, but its buffer now has 4.
  strip->AttachData(shortBuffer, 4);
  EXPECT_EQ(target->PutStrip(0, strip.get()), MR_LOGIC_ERROR);
}

TEST(PaletteTest, SizeSetAndGet) {
  MPalette palette;
  // The nines mark an entry that GetEntry has not touched.
  MPaletteEntry entry{9, 9, 9, 9, 9};
  palette.SetEntry(0, {1, 2, 3, 4, 5});  // no array yet: nothing happens
  palette.GetEntry(0, entry);
  EXPECT_EQ(entry.used, 9);

  palette.SetSize(2);
  palette.SetEntry(1, {1, 1, 100, 200, 300});
  // Growing from 2 to 4 keeps entry 1 and adds entries whose index is already their position, with
  // everything else 0.
  palette.SetSize(4);
  palette.GetEntry(1, entry);
  EXPECT_EQ(entry.used, 1);
  EXPECT_EQ(entry.blue, 300);
  palette.GetEntry(3, entry);
  EXPECT_EQ(entry.used, 0);
  EXPECT_EQ(entry.index, 3);
  EXPECT_EQ(entry.red, 0);
  // Position 4 is one past the end of a table of four.
  palette.SetEntry(4, {1, 4, 1, 1, 1});  // outside: ignored
  palette.SetEntry(-1, {1, 4, 1, 1, 1});
  EXPECT_EQ(palette.GetSize(), 4);
  palette.SetSize(1);
  EXPECT_EQ(palette.GetSize(), 1);
}

TEST(PaletteTest, ImageKeepsItsOwnCopy) {
  MPalette palette;
  palette.SetSize(2);
  palette.SetEntry(0, {1, 0, 10, 20, 30});
  MBitmap image;
  image.SetPalette(palette);
  // Changes made to the caller's palette after SetPalette must not reach the image, neither the
  // colours nor the new size.
  palette.SetEntry(0, {1, 0, 99, 99, 99});
  palette.SetSize(5);

  MPalette got;
  image.GetPalette(got);
  ASSERT_EQ(got.GetSize(), 2);
  MPaletteEntry entry;
  got.GetEntry(0, entry);
  EXPECT_EQ(entry.red, 10);
  EXPECT_EQ(entry.blue, 30);
  MPalette again;
  // A second read must give an equal table; the comparison also covers entry 1, which was created
  // but never set.
  image.GetPalette(again);
  EXPECT_TRUE(again == got);
}

}  // namespace
