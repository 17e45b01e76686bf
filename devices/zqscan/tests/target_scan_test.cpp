/*
 * Drives the virtual device with commands and compares the bytes it sends with the target drawn
 * directly, or measures edges in them. A test fills a ScanSetup, Configure turns it into commands
 * for the selected view, and Scan starts the scan and drains it. Drawn renders the same window
 * from the same setup, so both sides can be compared byte for byte. The tests check the device out
 * first, and a setting sent to it holds for later scans until it is changed.
 */
#include "devices/zqscan/target_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "devices/target/target_layout.h"
#include "devices/zqscan/device.h"
#include "devices/zqscan/tests/device_wire.h"
#include "devices/zqscan/tests/line_decoder.h"

namespace zqscan {
namespace {

// Scans of the target through the device, checked against the renderer
// drawing the same window directly, and against the host's reading rules.

DeviceProfile Preset(const std::string& name) { return *FindPreset(name); }

// The one extent serves as both width and height of the window. Extent times resolution should
// divide by 300 without a rest, since the pixel counts below use integer division: 150 * 150 / 300
// = 75 pixels.
struct ScanSetup {
  int dataType = 5;
  int width = 24;
  int resolution = 150;
  int x = 750, y = 30, extent = 150;  // 1/300 inch: 2.5, 0.1 and half an inch
};

// Sets the window and form of the selected view.
void Configure(Device& device, const ScanSetup& s, int yResolution = 0) {
  // A yResolution of 0 means the same resolution both ways. The commands carry no view number, so
  // with two views the caller selects one before each call.
  for (std::string command :
       {"*a" + std::to_string(s.dataType) + "T", "*a" + std::to_string(s.width) + "G",
        "*a" + std::to_string(s.resolution) + "R", "*a" + std::to_string(yResolution ? yResolution : s.resolution) + "S",
        "*f" + std::to_string(s.x) + "X", "*f" + std::to_string(s.y) + "Y", "*f" + std::to_string(s.extent) + "P",
        "*f" + std::to_string(s.extent) + "Q"})
    Send(device, command);
}

// Leaves the settings alone, so a test can change one of them and scan the same window again.
Bytes Scan(Device& device) {
  Send(device, "*f0S");
  std::string data = Drain(device);
  return Bytes(data.begin(), data.end());
}

// Widths without a case of their own fall through to the deepest form of their type: 10 for grey,
// 30 for colour.
target::SampleForm FormOf(int dataType, int width) {
  using target::SampleForm;
  if (dataType == 0) return SampleForm::LineArt;
  if (dataType == 4) return width == 4 ? SampleForm::Grey4 : width == 8 ? SampleForm::Grey8 : SampleForm::Grey10;
  return width == 24 ? SampleForm::Colour24 : SampleForm::Colour30;
}

// The window a setup asks for, drawn in one piece.
Bytes Drawn(const ScanSetup& s, const target::Optics& optics, bool negative, bool mirror, int yResolution = 0,
            uint64_t view = 0) {
  target::Window w;
  w.left = s.x / 300.0;
  w.top = s.y / 300.0;
  w.xResolution = s.resolution;
  w.yResolution = yResolution ? yResolution : s.resolution;
  w.pixelsPerLine = s.extent * s.resolution / 300;
  // Lines follow the vertical resolution alone: an extent of 90 at 200 gives 60 lines, while its
  // pixels per line still come from s.resolution.
  w.lines = s.extent * static_cast<int>(w.yResolution) / 300;
  w.form = FormOf(s.dataType, s.width);
  // Ink sense is the opposite of the negative setting: by default a darker spot gives the higher
  // sample.
  w.inkSense = !negative;
  w.mirror = mirror;
  target::Optics o = optics;
  // The second view is drawn with a seed one higher than the first, so its bytes match only when
  // the view number is passed along.
  o.seed += view;
  std::string why;
  std::unique_ptr<target::Renderer> r = target::Renderer::Create(w, o, why);
  EXPECT_TRUE(r) << why;
  // EXPECT_TRUE does not stop the function, so a refused window has to return here before the
  // renderer is used. The empty result then fails the caller's comparison too.
  if (!r) return {};
  Bytes out(r->BytesPerLine() * static_cast<std::size_t>(w.lines));
  EXPECT_TRUE(r->Render(0, w.lines, out.data(), out.size()));
  return out;
}

std::size_t LineBytesOf(const ScanSetup& s) { return target::LineBytes(FormOf(s.dataType, s.width), s.extent * s.resolution / 300); }

// Run-length lines carry no length of their own; each one ends when bytesPerLine bytes are
// decoded, and the next starts right behind it. A wrong bytesPerLine would therefore shift every
// later line.
Bytes DecodeScan(const Bytes& code, std::size_t bytesPerLine) {
  Bytes image;
  std::size_t at = 0;
  while (at < code.size()) {
    std::size_t used = 0;
    Bytes line = DecodeRunLengthLine(code.data() + at, code.size() - at, bytesPerLine, used);
    image.insert(image.end(), line.begin(), line.end());
    at += used;
    // A line that consumes nothing, as with a bytesPerLine of 0, would otherwise loop forever.
    if (used == 0) break;
  }
  return image;
}

// googletest builds a new fixture for each test, so settings sent in one test do not reach the
// next. Derived fixtures choose another preset through the constructor.
class CheckedOut : public ::testing::Test {
 protected:
  explicit CheckedOut(DeviceProfile profile = Preset("good")) : m_device(std::move(profile)) {
    EXPECT_EQ(m_device.CheckOut(), 1);
  }
  Device m_device;
};

struct FormCase {
  int dataType;
  int width;
};

class TargetScanFormTest : public CheckedOut, public ::testing::WithParamInterface<FormCase> {};

TEST_P(TargetScanFormTest, RawAndRunLengthScansCarryTheDrawnWindow) {
  ScanSetup s;
  s.dataType = GetParam().dataType;
  s.width = GetParam().width;
  Configure(m_device, s);
  // At power-on the device counts ink and reads left to right.
  Bytes expected = Drawn(s, GoodOptics(), false, false);
  Bytes raw = Scan(m_device);
  EXPECT_EQ(raw.size(), expected.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole images; the size check above
  // tells a short scan from wrong samples.
  EXPECT_TRUE(raw == expected);

  Send(m_device, "*a1C");
  Bytes code = Scan(m_device);
  EXPECT_TRUE(DecodeScan(code, LineBytesOf(s)) == expected);

  // The negative setting makes samples count light; mirror turns each line.
  Send(m_device, "*a0C");
  // Compression goes off again first, because this last scan is compared raw.
  Send(m_device, "*a1I");
  Send(m_device, "*a1M");
  EXPECT_TRUE(Scan(m_device) == Drawn(s, GoodOptics(), true, true));
}

INSTANTIATE_TEST_SUITE_P(Forms, TargetScanFormTest,
                         ::testing::Values(FormCase{0, 1}, FormCase{4, 4}, FormCase{4, 8}, FormCase{4, 10},
                                           FormCase{5, 24}, FormCase{5, 30}));

// Where the first light-to-dark crossing of a light-sense grey 8 line lies,
// in inches on the bed.
double LeftEdge(const Bytes& image, const ScanSetup& s, double y) {
  // The search below takes bytes for pixels, which holds only for the 8-bit grey form.
  std::size_t bpl = LineBytesOf(s);
  auto line = static_cast<std::size_t>((y - s.y / 300.0) * s.resolution);
  const uint8_t* row = image.data() + line * bpl;
  // Halfway between the 0.90 and 0.04 levels on the 255 scale, 119.85.
  double middle = 255 * (0.90 + 0.04) / 2;
  for (std::size_t i = 1; i < bpl; ++i) {
    if (row[i - 1] >= middle && row[i] < middle) {
      // Interpolates between the centres of pixels i - 1 and i, hence the added 0.5. Samples 200
      // and 40 give f = (200 - 119.85) / 160, about 0.50, so the edge lies midway between the two
      // centres.
      double f = (row[i - 1] - middle) / (row[i - 1] - row[i]);
      return s.x / 300.0 + (static_cast<double>(i) - 1 + f + 0.5) / s.resolution;
    }
  }
  // Without a crossing the result is NAN, which fails every EXPECT_NEAR it enters.
  return NAN;
}

TEST_F(CheckedOut, MarksStayInPlaceAcrossResolutions) {
  ScanSetup s;
  s.dataType = 4;
  s.width = 8;
  Send(m_device, "*a1I");
  std::vector<double> edges;
  for (int resolution : {150, 300, 600}) {
    s.resolution = resolution;
    Configure(m_device, s);
    edges.push_back(LeftEdge(Scan(m_device), s, 0.375));
  }
  EXPECT_NEAR(edges[0], 2.75 - 0.01, 0.005);  // the good preset lays it a little to the left
  EXPECT_NEAR(edges[1], edges[0], 1 / 600.0);
  EXPECT_NEAR(edges[2], edges[0], 1 / 600.0);
}

// The 10-to-90 percent width of the mark's left edge in one channel of a
// light-sense colour scan, in pixels.
int EdgeWidth(const std::string& preset, int channel) {
  Device device(Preset(preset));
  device.CheckOut();
  ScanSetup s;
  s.resolution = 300;
  Configure(device, s);
  Send(device, "*a1I");
  Bytes image = Scan(device);
  std::size_t bpl = LineBytesOf(s);
  const uint8_t* row = image.data() + 82 * bpl;  // through the middle of ref_mark_1
  int width = 0;
  for (std::size_t x = 0; x < bpl / 3; ++x) {
    int v = row[3 * x + static_cast<std::size_t>(channel)];
    // Light is taken as 232 and dark as 10, so samples strictly between 32.2 and 209.8 count. The
    // whole line is counted, not just the edge's surroundings, so the window must hold no other
    // transition.
    width += v < 0.9 * 232 + 0.1 * 10 && v > 0.1 * 232 + 0.9 * 10;
  }
  return width;
}

TEST(TargetScanPresetTest, BlurredAndMisconvergedSoftenTheirChannels) {
  EXPECT_GE(EdgeWidth("good", 0), 1);
  EXPECT_LE(EdgeWidth("good", 0), 2);
  EXPECT_LE(EdgeWidth("good", 1), 2);
  EXPECT_GE(EdgeWidth("blurred", 1), 4);
  EXPECT_GE(EdgeWidth("misconverged", 0), 4);
  // Misconvergence must leave channel 1 as sharp as in the good preset, which separates it from a
  // general blur.
  EXPECT_EQ(EdgeWidth("misconverged", 1), EdgeWidth("good", 1));
}

TEST(TargetScanPresetTest, ShiftedMovesTheTargetAndNoTargetShowsTheLid) {
  ScanSetup s;
  s.dataType = 4;
  s.width = 8;
  // The window now runs from 2.3 to 2.9 inches and holds the edge both at about 2.74 and 0.19
  // further left.
  s.x = 690;  // the shifted mark lies further left
  s.extent = 180;
  Device good(Preset("good")), shifted(Preset("shifted")), empty(Preset("no-target"));
  double edge[2];
  int i = 0;
  for (Device* d : {&good, &shifted}) {
    d->CheckOut();
    Configure(*d, s);
    Send(*d, "*a1I");
    edge[i++] = LeftEdge(Scan(*d), s, 0.45);
  }
  EXPECT_NEAR(edge[1] - edge[0], -0.19, 0.01);

  empty.CheckOut();
  Configure(empty, s);
  Send(empty, "*a1I");
  for (uint8_t b : Scan(empty)) ASSERT_NEAR(b, 242, 4);  // the lid's 0.95
}

TEST(TargetScanPresetTest, LidOpenSendsNothing) {
  Device device(Preset("lid-open"));
  device.CheckOut();
  Configure(device, ScanSetup{});
  EXPECT_TRUE(Scan(device).empty());
}

// The digits cover only the start of the stream; the test checks the rest by its total size.
struct OrderCase {
  int y0, y1;
  const char* firstLines;  // the view of each line as it leaves the scanner
};

class TwoViewOrderTest : public CheckedOut, public ::testing::WithParamInterface<OrderCase> {
 protected:
  TwoViewOrderTest() : CheckedOut(Preset("two-view")) {}
};

TEST_P(TwoViewOrderTest, InterleavesTheViewsByTheirResolutions) {
  const OrderCase& c = GetParam();
  ScanSetup s;
  s.resolution = 100;
  s.extent = 90;
  // Selecting a view directs the following commands to it, so each selection has to come right
  // before its Configure. One scan start then delivers both views.
  Send(m_device, "*f0B");
  Configure(m_device, s, c.y0);
  Send(m_device, "*f1B");
  Configure(m_device, s, c.y1);
  Bytes views[2] = {Drawn(s, GoodOptics(), false, false, c.y0, 0), Drawn(s, GoodOptics(), false, false, c.y1, 1)};
  Bytes stream = Scan(m_device);
  ASSERT_EQ(stream.size(), views[0].size() + views[1].size());
  std::size_t bpl = LineBytesOf(s);
  std::size_t next[2] = {0, 0};
  for (std::size_t k = 0; c.firstLines[k] != '\0'; ++k) {
    int v = c.firstLines[k] - '0';
    EXPECT_TRUE(std::equal(stream.begin() + static_cast<std::ptrdiff_t>(k * bpl),
                           stream.begin() + static_cast<std::ptrdiff_t>((k + 1) * bpl),
                           views[v].begin() + static_cast<std::ptrdiff_t>(next[v] * bpl)))
        << "line " << k;
    ++next[v];
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, TwoViewOrderTest,
                         ::testing::Values(OrderCase{100, 100, "01010101"}, OrderCase{100, 200, "01101101"},
                                           OrderCase{100, 300, "10111011"}, OrderCase{200, 100, "01001001"}));

TEST_F(CheckedOut, AFullBedScanIsDrawnOnlyAsFarAsItIsRead) {
  // 61200 bytes a line, a gigabyte in all: only the lines read are drawn.
  Send(m_device, "*a30G");
  Send(m_device, "*a1200R");
  Send(m_device, "*a1200S");
  Send(m_device, "*s1025E");
  // The device answers the query with the bytes per line for the settings just sent, before any
  // scan has started.
  EXPECT_EQ(Drain(m_device), Esc("*s1025d61200V"));
  Send(m_device, "*f0S");
  uint8_t buffer[8192];
  std::size_t total = 0;
  // 30 reads of 8192 bytes make 245760, just over four lines, and each read must fill its buffer.
  for (int i = 0; i < 30; ++i) total += static_cast<std::size_t>(m_device.Read(buffer, sizeof buffer));
  EXPECT_EQ(total, 30 * sizeof buffer);
  Send(m_device, "E");  // a reset drops the rest of the scan
  EXPECT_EQ(m_device.Read(buffer, sizeof buffer), 0);
}

}  // namespace
}  // namespace zqscan
