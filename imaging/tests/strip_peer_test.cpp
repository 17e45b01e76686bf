// A separately built library calls a strip made here through its virtual
// operations: a wrong slot order shows up as wrong values or calls.
#include <gtest/gtest.h>

#include <memory>

#include "imaging/bitmap_strip.h"
#include "imaging/tests/strip_peer.h"
#include "platform/library.h"

namespace {

// RGB 8-bit, 4 x 3 pixels, red = x, green = 10 * y + x, blue = 200.
std::unique_ptr<MBitmapStrip> MakeStrip() {
  auto strip = std::make_unique<MBitmapStrip>();
  strip->SetPixelType(BITMAPTYPE_RGB);
  strip->SetDepthCode(BITDEPTH_8);
  strip->SetWidth(4);
  strip->SetHeight(3);
  strip->SetAlignment(LINEALIGN_DWORD);
  strip->SetXResolution(150.0f);
  strip->SetYOrigin(2.5f);
  strip->SetFirstLine(40);
  strip->SetFullHeight(90);
  strip->SetUserValue(-5);
  EXPECT_EQ(strip->AllocateData(), MR_OKAY);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      strip->SetPosition(x, y);
      const uint16_t rgb[3] = {static_cast<uint16_t>(x), static_cast<uint16_t>(10 * y + x), 200};
      strip->SetPixel(rgb);
    }
  }
  return strip;
}

TEST(StripPeerTest, PeerLibraryUsesProgramStripThroughItsVirtualOperations) {
  platform::LibraryHandle library = platform::LoadDynamicLibrary(IMAGING_STRIP_PEER_PATH);
  ASSERT_NE(library, nullptr) << platform::LastLibraryError();
  auto entry = reinterpret_cast<StripPeerEntry>(platform::FindSymbol(library, kStripPeerEntryName));
  ASSERT_NE(entry, nullptr);

  auto strip = MakeStrip();
  StripPeerReport report{};
  ASSERT_EQ(entry(strip.get(), &report), 0);

  EXPECT_STREQ(report.typeName, "MBITMAPSTRIP");
  EXPECT_EQ(report.isStrip, 1);
  EXPECT_EQ(report.kind, CLASS_BITMAP);
  EXPECT_EQ(report.pixelType, BITMAPTYPE_RGB);
  EXPECT_EQ(report.bitsPerSample, 8);
  EXPECT_EQ(report.width, 4);
  EXPECT_EQ(report.height, 3);
  EXPECT_EQ(report.bytesPerLine, 12);
  EXPECT_EQ(report.dataSize, 36u);
  EXPECT_FLOAT_EQ(report.xResolution, 150.0f);
  EXPECT_FLOAT_EQ(report.yOrigin, 2.5f);
  EXPECT_EQ(report.firstLine, 40);
  EXPECT_EQ(report.fullHeight, 90);
  EXPECT_EQ(report.userValue, -5);
  EXPECT_EQ(report.firstByte, 0);
  EXPECT_EQ(report.pixel[0], 2);
  EXPECT_EQ(report.pixel[1], 12);
  EXPECT_EQ(report.pixel[2], 200);
  EXPECT_EQ(report.block[0], 1);  // the refused row read left the block alone
  EXPECT_EQ(report.block[1], 2);
  EXPECT_EQ(report.block[2], 11);
  EXPECT_EQ(report.block[3], 12);
  EXPECT_EQ(report.rowBeyondEdge, MR_LOGIC_ERROR);
  EXPECT_EQ(report.positionOutside, MR_LOGIC_ERROR);

  // What the peer wrote lands in the program's image.
  EXPECT_EQ(strip->GetUserValue(), 77);
  strip->SetPosition(0, 0);
  uint16_t rgb[3] = {};
  strip->GetPixel(rgb);
  EXPECT_EQ(rgb[0], 1);
  EXPECT_EQ(rgb[1], 2);
  EXPECT_EQ(rgb[2], 3);

  platform::FreeDynamicLibrary(library);
}

}  // namespace
