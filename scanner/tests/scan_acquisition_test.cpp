/*
 * Runs image acquisition against a simulated scanner whose settings and image bytes the tests
 * plant beforehand. The settings are read into a snapshot, the snapshot shapes a bitmap for each
 * view, and the scanned bytes are then sorted into those bitmaps. A caller either lets
 * AcquireViews do it all or calls Prepare, then ScanView or ScanBand, and finally Finish, which
 * drops the views and leaves the scanner's settings as they were. The base fixture is a one-view
 * colour scanner, and a derived one turns it into the two-view model.
 */
#include "scanner/scan_acquisition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "scanner/scanner.h"
#include "testsupport/simulated_scanner.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Multiples of 7 alone would repeat every 256 bytes; adding i / 251 shifts the later stretches, so
// byte 0 is 0 but byte 256 is 1. Data that lands in the wrong place then shows up in a comparison.
Bytes Pattern(size_t count) {
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

struct FormatCase {
  int16_t dataType;
  int16_t dataWidth;
  int32_t pixelType;
  int32_t bitsPerSample;
};

class ConfigureBitmapTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ConfigureBitmapTest, TypeAndDepthFollowTheScanner) {
  const FormatCase& c = GetParam();
  ScanSnapshot snapshot;
  snapshot.dataType = c.dataType;
  snapshot.dataWidth = c.dataWidth;
  snapshot.pixelsPerLine = 5;
  snapshot.lines = 3;
  snapshot.xResolution = 150;
  snapshot.yResolution = 600;
  // Positions are in 300ths of an inch whatever the resolution: 150 / 300 = 0.5 and 600 / 300 =
  // 2.0. Dividing by the resolutions chosen here would give 1.0 for both, so a mix-up can't pass.
  snapshot.xPosition = 150;
  snapshot.yPosition = 600;
  MBitmap bitmap;
  ConfigureBitmap(snapshot, bitmap);
  EXPECT_EQ(bitmap.GetPixelType(), c.pixelType);
  EXPECT_EQ(bitmap.GetBitsPerSample(), c.bitsPerSample);
  EXPECT_EQ(bitmap.GetWidth(), 5);
  EXPECT_EQ(bitmap.GetHeight(), 3);
  EXPECT_EQ(bitmap.GetAlignment(), LINEALIGN_BYTE);
  EXPECT_EQ(bitmap.GetXResolution(), 150.0f);
  EXPECT_EQ(bitmap.GetYResolution(), 600.0f);
  EXPECT_EQ(bitmap.GetXOrigin(), 0.5f);
  EXPECT_EQ(bitmap.GetYOrigin(), 2.0f);
  // Configuring only describes the bitmap; its memory isn't allocated yet.
  EXPECT_FALSE(bitmap.IsAllocated());
}

// For colour the width covers three samples, so 24 means 8 bits each and 30 means 10, which are
// stored in 16. For grey the width is that of the single sample, so 10 is also stored in 16.
INSTANTIATE_TEST_SUITE_P(
    DataTypes, ConfigureBitmapTest,
    testing::Values(FormatCase{5, 24, BITMAPTYPE_RGB, 8}, FormatCase{5, 30, BITMAPTYPE_RGB, 16},
                    FormatCase{4, 10, BITMAPTYPE_GRAY, 16}, FormatCase{4, 8, BITMAPTYPE_GRAY, 8},
                    FormatCase{4, 4, BITMAPTYPE_GRAY, 4}, FormatCase{0, 1, BITMAPTYPE_GRAY, 1},
                    FormatCase{8, 8, BITMAPTYPE_PALETTE, 8},
                    // Not set: the bitmap keeps its grey 1-bit start.
                    FormatCase{10, 8, BITMAPTYPE_GRAY, 1}));

// A one-view colour scanner (model 14) with a small 8-bit RGB window.
class AcquisitionTest : public testing::Test {
 protected:
  AcquisitionTest() {
    m_scanner.SetModel(14);
    m_scanner.values[10314] = 0;  // negative off
    m_scanner.values[10308] = 0;
    // With 300 units an inch, these positions give the origins 0.5 and 1.0 checked in the first
    // acquisition test.
    m_scanner.values[10489] = 150;
    m_scanner.values[10490] = 300;
    Scan(4, 3, 5, 24);
  }
  void Scan(int pixels, int lines, int dataType, int dataWidth, int resolution = 300) {
    m_scanner.SetScan(pixels, lines, dataType, dataWidth, resolution);
    // The bytes per line are read back from the simulator, so SetScan has to run first. The
    // default window gives 12 bytes for each of 3 lines, 36 in all.
    m_scanner.scanData = Pattern(static_cast<size_t>(m_scanner.Value(1025)) * lines);
  }
  // The negative settings sent, in order.
  std::vector<std::string> NegativeSets() const {
    std::vector<std::string> sent;
    // The negative commands are picked out of all the sets by their final letter 'I'.
    std::copy_if(m_scanner.sets.begin(), m_scanner.sets.end(), std::back_inserter(sent),
                 [](const std::string& set) { return set.back() == 'I'; });
    return sent;
  }

  // The order of these members matters: the simulator is built before the scanner that talks to it
  // and destroyed after it, and the reference can be bound only once the scanner exists.
  SimulatedScanner m_scanner;
  Scanner m_device;
  ScannerConnection& m_connection = m_device.Connection();
};

TEST_F(AcquisitionTest, OneViewArrivesWithTheScannersFormat) {
  MBitmap* bitmaps[3] = {nullptr, nullptr, nullptr};
  int count = -1;
  ASSERT_EQ(m_connection.AcquireViews(bitmaps, &count, 3), MR_OKAY);
  ASSERT_EQ(count, 1);
  // The caller owns the bitmaps it receives and must delete them. The connection keeps none, which
  // is why View(0) is null at the end.
  std::unique_ptr<MBitmap> bitmap(bitmaps[0]);
  EXPECT_EQ(bitmaps[1], nullptr);
  EXPECT_EQ(bitmap->GetPixelType(), BITMAPTYPE_RGB);
  EXPECT_EQ(bitmap->GetBitsPerSample(), 8);
  EXPECT_EQ(bitmap->GetWidth(), 4);
  EXPECT_EQ(bitmap->GetHeight(), 3);
  EXPECT_EQ(bitmap->GetXOrigin(), 0.5f);
  EXPECT_EQ(bitmap->GetYOrigin(), 1.0f);
  // Lines are byte-aligned, so 4 RGB pixels take exactly 12 bytes without padding and the bitmap's
  // memory can be compared directly with the scanned bytes.
  EXPECT_EQ(Bytes(bitmap->GetData(), bitmap->GetData() + bitmap->GetDataSize()), m_scanner.scanData);
  // The scan ran with the negative setting inverted and left it as it was.
  EXPECT_EQ(NegativeSets(), (std::vector<std::string>{"*a1I", "*a0I"}));
  EXPECT_EQ(m_scanner.Value(10314), 0);
  EXPECT_EQ(m_connection.View(0), nullptr);
}

TEST_F(AcquisitionTest, FailedScanLeavesNothingAndRestoresTheNegative) {
  m_scanner.values[10314] = 1;
  // One byte short of the 36 expected is enough to make the whole scan fail.
  m_scanner.scanData.pop_back();
  // The slot starts as a non-null dummy that is never dereferenced, which shows that a failed call
  // clears it.
  MBitmap* bitmaps[1] = {reinterpret_cast<MBitmap*>(0x1)};
  int count = -1;
  EXPECT_EQ(m_connection.AcquireViews(bitmaps, &count, 1), MR_SCAN_FAILED);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bitmaps[0], nullptr);
  // The setting starts at 1 here, so the inversion sends 0 first and the restore sends 1. The
  // restore must happen on failure too.
  EXPECT_EQ(NegativeSets(), (std::vector<std::string>{"*a0I", "*a1I"}));
  EXPECT_EQ(m_scanner.Value(10314), 1);
}

TEST_F(AcquisitionTest, CallerMistakesAndEmptyCapacity) {
  int count = 5;
  MBitmap* bitmap = nullptr;
  EXPECT_EQ(m_connection.AcquireViews(nullptr, &count, 1), MR_LOGIC_ERROR);
  EXPECT_EQ(m_connection.AcquireViews(&bitmap, nullptr, 1), MR_LOGIC_ERROR);
  // No room for bitmaps isn't a mistake: the call succeeds, sets the count from 5 to 0 and starts
  // no scan. Null pointers, in contrast, are refused.
  EXPECT_EQ(m_connection.AcquireViews(&bitmap, &count, 0), MR_OKAY);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(m_scanner.scansStarted, 0);
}

TEST_F(AcquisitionTest, TenBitGreyIsWidened) {
  Scan(2, 1, 4, 10);
  m_scanner.scanData = {0x03, 0xFF, 0x00, 0x01};  // 1023 and 1, most significant byte first
  MBitmap* bitmap = nullptr;
  int count = 0;
  ASSERT_EQ(m_connection.AcquireViews(&bitmap, &count, 1), MR_OKAY);
  std::unique_ptr<MBitmap> owned(bitmap);
  EXPECT_EQ(bitmap->GetBitsPerSample(), 16);
  bitmap->SetPosition(0, 0);
  // A 10-bit sample is moved up by six bits to fill the 16-bit range, so 1023 becomes 65472 and 1
  // becomes 64. Full scale therefore stays a little below 65535.
  EXPECT_EQ(bitmap->GetSample(0), 1023 * 64);
  bitmap->SetPosition(1, 0);
  EXPECT_EQ(bitmap->GetSample(0), 64);
}

TEST_F(AcquisitionTest, ScanViewRefusesAnotherFormat) {
  ASSERT_EQ(m_connection.Prepare(), MR_OKAY);
  ASSERT_NE(m_connection.View(0), nullptr);
  EXPECT_EQ(m_connection.MaxLines(), 3);
  // The copy agrees with the prepared view in everything but its width, so the width alone must be
  // enough for a refusal, and before any scan is started.
  MBitmap other(*m_connection.View(0));
  other.SetWidth(5);
  EXPECT_EQ(m_connection.ScanView(&other), MR_LOGIC_ERROR);
  EXPECT_EQ(m_connection.ScanView(nullptr), MR_LOGIC_ERROR);
  EXPECT_EQ(m_scanner.scansStarted, 0);
  // Finish has to follow Prepare even when nothing was scanned; the negative setting must be back
  // at 0 afterwards.
  EXPECT_EQ(m_connection.Finish(), MR_OKAY);
  EXPECT_EQ(m_scanner.Value(10314), 0);
}

TEST_F(AcquisitionTest, BandsContinueOneScan) {
  Scan(4, 6, 5, 24);
  ASSERT_EQ(m_connection.Prepare(), MR_OKAY);
  MBitmapStrip band;
  // The band takes its format from the prepared view, so this can be done only between Prepare and
  // Finish.
  band.CopyAttributes(*m_connection.View(0));
  Bytes joined;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(m_connection.ScanBand(&band, 2), MR_OKAY) << i;
    EXPECT_EQ(band.GetFirstLine(), 2 * i);
    EXPECT_EQ(band.GetFullHeight(), 6);
    joined.insert(joined.end(), band.GetData(), band.GetData() + band.GetDataSize());
  }
  EXPECT_EQ(m_connection.LinesDone(), 6);
  EXPECT_EQ(joined, m_scanner.scanData);
  EXPECT_EQ(m_scanner.scansStarted, 1);
  EXPECT_EQ(m_connection.ScanBand(&band, 3), MR_LOGIC_ERROR);  // allocated at 2 lines
  m_connection.Finish();
  // Finish also resets the progress count, so LinesDone has to be read before it.
  EXPECT_EQ(m_connection.LinesDone(), 0);
}

TEST_F(AcquisitionTest, ModelsOutsideTheGroupsTakeTheLinesBitsPerPixel) {
  // Without an answer to this probe the identification ends at model 0.
  m_scanner.blocks.erase(16);  // model 0
  // The planted 99 would show up in the snapshot if the width were asked for. It is instead worked
  // out from the line: 12 bytes * 8 / 4 pixels = 24.
  m_scanner.values[10312] = 99;  // not asked
  ScanSnapshot snapshot;
  EXPECT_EQ(TakeSnapshot(snapshot), SCN_OK);
  EXPECT_EQ(snapshot.model, 0);
  EXPECT_EQ(snapshot.dataWidth, 24);
  EXPECT_EQ(snapshot.imageBytes, 36u);
  Scan(9, 2, 0, 1);
  EXPECT_EQ(TakeSnapshot(snapshot), SCN_OK);
  // Nine 1-bit pixels fill 2 bytes, and 16 bits / 9 pixels rounds down to 1, so the padding bits
  // don't raise the width.
  EXPECT_EQ(snapshot.dataWidth, 1);
}

TEST_F(AcquisitionTest, SnapshotReadsBytesPerLinePast16BitsSigned) {
  Scan(10200, 2, 5, 30, 1200);
  ScanSnapshot snapshot;
  EXPECT_EQ(TakeSnapshot(snapshot), SCN_OK);
  // 10200 pixels of three 2-byte samples make 61200 bytes. The snapshot must hold that true size,
  // not the -4336 of a signed 16-bit reading, because the image size is built on it: 2 lines give
  // 122400.
  EXPECT_EQ(snapshot.bytesPerLine, 61200);
  EXPECT_EQ(snapshot.imageBytes, 122400u);
  EXPECT_EQ(snapshot.model, 14);
  EXPECT_EQ(snapshot.row34, 0);  // group 3 reads it (unanswered here)
}

TEST_F(AcquisitionTest, UnreachableScannerGivesNoSnapshot) {
  m_scanner.values.erase(257);  // the error count answered "N"
  ScanSnapshot snapshot;
  EXPECT_EQ(TakeSnapshot(snapshot), SCN_IO_ERROR);
  // The snapshot keeps its empty values when the scanner can't be reached, so the status must be
  // checked before it is used.
  EXPECT_EQ(snapshot.pixelsPerLine, 0);
}

// The two-view model: view 1 at twice view 0's resolution.
class TwoViewAcquisitionTest : public AcquisitionTest {
 protected:
  // The base constructor has already set up model 14, and this one replaces its model and window.
  // Both views have 3 pixels and 9 bytes a line, but view 0 has 2 lines at 150 and view 1 has 4 at
  // 300.
  TwoViewAcquisitionTest() {
    m_scanner.SetModel(10);
    Scan(3, 2, 5, 24, 150);
    m_scanner.secondView = {{1024, 3}, {1025, 9}, {1026, 4}, {10323, 300}, {10324, 300}, {10314, 0}};
    m_scanner.values[10462] = 1;  // the view type the program must leave as found
  }
};

TEST_F(TwoViewAcquisitionTest, BothViewsArriveInterleaved) {
  const Bytes view0 = Pattern(18);
  Bytes view1(36, 0);
  // Each 9-byte line of view 1 is filled with one number, 200 to 203, so a line that ends up in
  // the wrong view or order is easy to recognise.
  for (size_t i = 0; i < view1.size(); ++i) view1[i] = static_cast<uint8_t>(200 + i / 9);
  // 0, 1, 1, 0, 1, 1
  Bytes stream;
  auto line = [](const Bytes& view, int n) { return Bytes(view.begin() + n * 9, view.begin() + n * 9 + 9); };
  // View 1 has twice the lines in the same height, so one line of view 0 is followed by two of
  // view 1 in the stream.
  for (int n = 0; n < 2; ++n) {
    for (const Bytes& part : {line(view0, n), line(view1, 2 * n), line(view1, 2 * n + 1)}) {
      stream.insert(stream.end(), part.begin(), part.end());
    }
  }
  m_scanner.scanData = stream;
  MBitmap* bitmaps[8] = {};
  int count = 0;
  ASSERT_EQ(m_connection.AcquireViews(bitmaps, &count, 8), MR_OKAY);
  ASSERT_EQ(count, 2);
  std::unique_ptr<MBitmap> first(bitmaps[0]);
  std::unique_ptr<MBitmap> second(bitmaps[1]);
  EXPECT_EQ(first->GetHeight(), 2);
  EXPECT_EQ(second->GetHeight(), 4);
  EXPECT_EQ(second->GetYResolution(), 300.0f);
  EXPECT_EQ(Bytes(first->GetData(), first->GetData() + 18), view0);
  EXPECT_EQ(Bytes(second->GetData(), second->GetData() + 36), view1);
  EXPECT_EQ(m_scanner.Value(10462), 1);
  EXPECT_EQ(m_scanner.Value(10314), 0);
  // The negative setting is inverted and restored separately for each view, which makes two sets
  // for each of the two views.
  EXPECT_EQ(NegativeSets().size(), 4u);
}

TEST_F(TwoViewAcquisitionTest, OneSlotIsTooFewAndTheViewsStayUntilFinish) {
  MBitmap* bitmap = nullptr;
  int count = 0;
  // With fewer slots than views the call fails before scanning but after preparing. The views stay
  // in the connection, so the caller has to call Finish to drop them and restore the settings.
  EXPECT_EQ(m_connection.AcquireViews(&bitmap, &count, 1), MR_LOGIC_ERROR);
  EXPECT_EQ(count, 0);
  EXPECT_NE(m_connection.View(0), nullptr);
  EXPECT_NE(m_connection.View(1), nullptr);
  // The maximum is taken over both views, here 4 from view 1 and not 2 from view 0.
  EXPECT_EQ(m_connection.MaxLines(), 4);
  EXPECT_EQ(m_scanner.scansStarted, 0);
  EXPECT_EQ(m_connection.Finish(), MR_OKAY);
  EXPECT_EQ(m_connection.View(0), nullptr);
  EXPECT_EQ(m_scanner.Value(10314), 0);
  EXPECT_EQ(m_scanner.Value(10462), 1);
}

TEST_F(TwoViewAcquisitionTest, SixteenBitViewsKeepTheirValuesAsLittleEndianWords) {
  // Both views now have one line at the same resolution, so the lines alternate one to one: the
  // first two bytes belong to view 0 and the next two to view 1.
  Scan(1, 1, 4, 10, 300);
  m_scanner.secondView = {{1024, 1}, {1025, 2}, {1026, 1}, {10324, 300}};
  m_scanner.scanData = {0x03, 0xFF, 0x01, 0x02};
  MBitmap* bitmaps[2] = {};
  int count = 0;
  ASSERT_EQ(m_connection.AcquireViews(bitmaps, &count, 2), MR_OKAY);
  std::unique_ptr<MBitmap> first(bitmaps[0]);
  std::unique_ptr<MBitmap> second(bitmaps[1]);
  first->SetPosition(0, 0);
  second->SetPosition(0, 0);
  // In a two-view scan the samples are only put into the machine's byte order and not widened: 03
  // FF stays 1023, where the one-view scan would give 65472.
  EXPECT_EQ(first->GetSample(0), 1023);
  EXPECT_EQ(second->GetSample(0), 0x102);
}

TEST_F(TwoViewAcquisitionTest, ImpossibleViewCountsAreRefused) {
  for (long views : {3L, 0L, -1L}) {
    m_scanner.values[10466] = views;
    MBitmap* bitmaps[8] = {};
    int count = 0;
    // The test asks only that the call fails, not for a particular result, and that the count and
    // all eight slots stay empty.
    EXPECT_NE(m_connection.AcquireViews(bitmaps, &count, 8), MR_OKAY) << views;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::count(std::begin(bitmaps), std::end(bitmaps), nullptr), 8);
  }
}

TEST_F(TwoViewAcquisitionTest, TwoViewBandsAreNotSupported) {
  MBitmapStrip band0;
  MBitmapStrip band1;
  // Emptying the record first means that anything found in it afterwards was sent by the call
  // below, which must refuse without changing a setting.
  m_scanner.sets.clear();
  EXPECT_EQ(m_connection.ScanTwoViewBands(&band0, &band1, 2), MR_NOT_SUPPORTED);
  EXPECT_TRUE(m_scanner.sets.empty());
}

}  // namespace
