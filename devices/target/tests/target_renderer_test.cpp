#include "devices/target/target_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "devices/target/target_layout.h"

namespace target {
namespace {

constexpr double kPi = 3.14159265358979323846;

double Grey(Colour c) { return 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue; }

const LayoutElement& Element(const std::string& name) {
  for (const LayoutElement& e : Layout()) {
    if (name == e.name) return e;
  }
  ADD_FAILURE() << "no element " << name;
  return Sheet();
}

Window MakeWindow(double left, double top, double width, double height, double resolution,
                  SampleForm form = SampleForm::Grey10) {
  Window w;
  w.left = left;
  w.top = top;
  w.xResolution = resolution;
  w.yResolution = resolution;
  w.pixelsPerLine = static_cast<int>(std::lround(width * resolution));
  w.lines = static_cast<int>(std::lround(height * resolution));
  w.form = form;
  return w;
}

// A whole window drawn in one call.
struct Image {
  Window window;
  std::vector<uint8_t> bytes;

  // A 10-bit grey sample as 0 to 1.
  double At(int x, int y) const {
    std::size_t at = static_cast<std::size_t>(y) * LineBytes(window.form, window.pixelsPerLine) +
                     2 * static_cast<std::size_t>(x);
    return (bytes[at] * 256 + bytes[at + 1]) / 1023.0;
  }
};

Image Draw(const Window& window, const Optics& optics) {
  std::string why;
  std::unique_ptr<Renderer> renderer = Renderer::Create(window, optics, why);
  EXPECT_TRUE(renderer) << why;
  Image image{window, std::vector<uint8_t>(renderer ? renderer->BytesPerLine() * window.lines : 0)};
  if (renderer) {
    EXPECT_TRUE(renderer->Render(0, window.lines, image.bytes.data(), image.bytes.size()));
  }
  return image;
}

// Where a line of samples first falls through the middle of paper and ink,
// in inches, with the crossing interpolated between pixel centres.
double Crossing(const std::vector<double>& samples, double start, double resolution) {
  double middle = (Grey(Sheet().colour) + Grey(Element("ref_mark_1").colour)) / 2;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] >= middle && samples[i] < middle) {
      double f = (samples[i - 1] - middle) / (samples[i - 1] - samples[i]);
      return start + (static_cast<double>(i - 1) + f + 0.5) / resolution;
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// The edge crossed by the line at bed y (across) or by the column at bed x.
double EdgeAt(const Image& image, bool across, double at) {
  const Window& w = image.window;
  std::vector<double> samples;
  if (across) {
    int line = static_cast<int>((at - w.top) * w.yResolution);
    for (int x = 0; x < w.pixelsPerLine; ++x) samples.push_back(image.At(x, line));
    return Crossing(samples, w.left, w.xResolution);
  }
  int column = static_cast<int>((at - w.left) * w.xResolution);
  for (int y = 0; y < w.lines; ++y) samples.push_back(image.At(column, y));
  return Crossing(samples, w.top, w.yResolution);
}

double LeftEdgeAt(const Image& image, double y) { return EdgeAt(image, true, y); }
double TopEdgeAt(const Image& image, double x) { return EdgeAt(image, false, x); }

Optics Sharp() {
  Optics o;
  o.blur = {0.0015, 0.0015, 0.0015};
  return o;
}

// ---------------------------------------------------------------------------
// Geometry: the same marks at the same inches at every resolution.

class MarkPlaceTest : public ::testing::TestWithParam<double> {};

TEST_P(MarkPlaceTest, MarksSitWhereTheLayoutPutsThem) {
  double resolution = GetParam();
  for (const char* name : {"ref_mark_1", "ref_mark_3"}) {
    SCOPED_TRACE(name);
    const Rect& mark = Element(name).area;
    Image image = Draw(MakeWindow(mark.left - 0.15, mark.top - 0.15, 0.5, 0.5, resolution), Sharp());
    EXPECT_NEAR(LeftEdgeAt(image, mark.top + mark.height / 2), mark.left, 0.25 / resolution);
    EXPECT_NEAR(TopEdgeAt(image, mark.left + mark.width / 2), mark.top, 0.25 / resolution);
  }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MarkPlaceTest, ::testing::Values(150.0, 300.0, 600.0, 317.0));

struct EdgeCase {
  double left, top, resolution;
};

class EdgeCoverageTest : public ::testing::TestWithParam<EdgeCase> {};

// Without blur a pixel across an edge holds exactly the share of its area
// that lies on each side.
TEST_P(EdgeCoverageTest, PixelsAcrossAnEdgeMixByArea) {
  const EdgeCase& c = GetParam();
  const Rect& mark = Element("ref_mark_1").area;
  Window w = MakeWindow(c.left, c.top, 0.4, 0.4, c.resolution);
  Image image = Draw(w, Optics{});
  double paper = Grey(Sheet().colour), ink = Grey(Element("ref_mark_1").colour);
  double quantum = 1.0 / 1023;

  int line = static_cast<int>((mark.top + 0.1 - w.top) * c.resolution);
  double at = (mark.left - w.left) * c.resolution;  // edge in pixels from the window's left
  int edge = static_cast<int>(std::floor(at));
  double inked = edge + 1 - at;
  EXPECT_NEAR(image.At(edge, line), paper + (ink - paper) * inked, quantum);
  EXPECT_NEAR(image.At(edge - 1, line), paper, quantum);
  EXPECT_NEAR(image.At(edge + 1, line), ink, quantum);

  int column = static_cast<int>((mark.left + 0.1 - w.left) * c.resolution);
  double down = (mark.top - w.top) * c.resolution;
  int row = static_cast<int>(std::floor(down));
  EXPECT_NEAR(image.At(column, row), paper + (ink - paper) * (row + 1 - down), quantum);
}

INSTANTIATE_TEST_SUITE_P(Windows, EdgeCoverageTest,
                         ::testing::Values(EdgeCase{2.6, 0.1, 300}, EdgeCase{2.6013, 0.1031, 300},
                                           EdgeCase{2.60377, 0.0977, 600}, EdgeCase{2.6, 0.1, 150},
                                           EdgeCase{2.5991, 0.1002, 97}, EdgeCase{2.6111, 0.1222, 1200}));

TEST(TargetPlacementTest, OffsetAndRotationMoveTheMarksAsTheTargetMoves) {
  Optics o = Sharp();
  o.offsetX = -0.05;
  o.offsetY = 0.03;
  o.rotation = 0.4;
  const Rect& sheet = Sheet().area;
  double cx = sheet.left + sheet.width / 2, cy = sheet.top + sheet.height / 2;
  double a = o.rotation * kPi / 180;
  for (const char* name : {"ref_mark_1", "ref_mark_3"}) {
    SCOPED_TRACE(name);
    const Rect& mark = Element(name).area;
    // The bed row through the middle of the moved mark, and where its moved
    // left edge crosses that row: clockwise as scanned, y downwards.
    double v = mark.top + mark.height / 2;
    double y = cy + o.offsetY + std::sin(a) * (mark.left - cx) + std::cos(a) * (v - cy);
    double x = cx + o.offsetX + std::cos(a) * (mark.left - cx) - std::sin(a) * (v - cy);
    Image image = Draw(MakeWindow(x - 0.2, y - 0.3, 0.5, 0.6, 300), o);
    EXPECT_NEAR(LeftEdgeAt(image, y), x, 0.25 / 300);
  }
}

TEST(TargetPlacementTest, BlurWidensEdgesAndMisconvergenceOnlyItsChannel) {
  const Rect& mark = Element("ref_mark_1").area;
  Optics o = Sharp();
  o.blur[0] = 0.006;
  Window w = MakeWindow(mark.left - 0.1, mark.top + 0.1, 0.2, 1.0 / 300, 300, SampleForm::Colour30);
  Image image = Draw(w, o);
  auto sample = [&](int x, int c) {
    std::size_t at = 6 * static_cast<std::size_t>(x) + 2 * static_cast<std::size_t>(c);
    return (image.bytes[at] * 256 + image.bytes[at + 1]) / 1023.0;
  };
  // Pixels between 10 and 90 percent of the step, per channel.
  auto spread = [&](int c) {
    double high = sample(0, c), low = sample(w.pixelsPerLine - 1, c);
    int n = 0;
    for (int x = 0; x < w.pixelsPerLine; ++x) {
      double f = (sample(x, c) - low) / (high - low);
      n += f > 0.1 && f < 0.9;
    }
    return n;
  };
  EXPECT_LE(spread(1), 2);
  EXPECT_EQ(spread(2), spread(1));
  EXPECT_GE(spread(0), 4);
}

// ---------------------------------------------------------------------------
// Bands, noise and forms

struct BandCase {
  SampleForm form;
  bool mirror;
  bool ink;
};

class BandTest : public ::testing::TestWithParam<BandCase> {};

// Lines drawn in bands of any size are the same lines the whole image has,
// noise and all.
TEST_P(BandTest, BandsEqualTheSameLinesOfAWholeImage) {
  Optics o = Sharp();
  o.noise = 0.01;
  o.seed = 77;
  o.rotation = -0.3;
  o.offsetX = 0.02;
  o.dirt = {{5.0, 0.01, 0.5}};
  Window w = MakeWindow(4.0, 0.2, 2.0, 0.4, 150, GetParam().form);
  w.mirror = GetParam().mirror;
  w.inkSense = GetParam().ink;
  Image whole = Draw(w, o);
  std::string why;
  std::unique_ptr<Renderer> renderer = Renderer::Create(w, o, why);
  ASSERT_TRUE(renderer);
  std::size_t bpl = renderer->BytesPerLine();
  std::vector<uint8_t> banded;
  int line = 0;
  for (int size : {1, 5, 17, 3}) {
    std::vector<uint8_t> band(bpl * static_cast<std::size_t>(size));
    ASSERT_TRUE(renderer->Render(line, size, band.data(), band.size()));
    banded.insert(banded.end(), band.begin(), band.end());
    line += size;
  }
  std::vector<uint8_t> rest(bpl * static_cast<std::size_t>(w.lines - line));
  ASSERT_TRUE(renderer->Render(line, w.lines - line, rest.data(), rest.size()));
  banded.insert(banded.end(), rest.begin(), rest.end());
  EXPECT_TRUE(banded == whole.bytes);
}

INSTANTIATE_TEST_SUITE_P(Forms, BandTest,
                         ::testing::Values(BandCase{SampleForm::LineArt, false, false},
                                           BandCase{SampleForm::Grey4, true, false},
                                           BandCase{SampleForm::Grey8, false, true},
                                           BandCase{SampleForm::Grey10, true, true},
                                           BandCase{SampleForm::Colour24, true, false},
                                           BandCase{SampleForm::Colour30, false, false}));

TEST(TargetNoiseTest, TheSeedDecidesTheNoise) {
  Window w = MakeWindow(0.5, 5.0, 1.0, 0.5, 300, SampleForm::Grey10);  // lid only
  Optics o;
  o.noise = 0.02;
  o.seed = 5;
  Image first = Draw(w, o), again = Draw(w, o);
  EXPECT_TRUE(first.bytes == again.bytes);
  o.seed = 6;
  EXPECT_FALSE(Draw(w, o).bytes == first.bytes);

  double sum = 0, squares = 0;
  int n = w.pixelsPerLine * w.lines;
  for (int y = 0; y < w.lines; ++y) {
    for (int x = 0; x < w.pixelsPerLine; ++x) {
      double d = first.At(x, y) - Grey(LidColour());
      sum += d;
      squares += d * d;
    }
  }
  EXPECT_NEAR(sum / n, 0, 0.002);
  EXPECT_NEAR(std::sqrt(squares / n), 0.02, 0.002);
}

TEST(TargetFormTest, SamplesTakeEachFormsPackingSenseAndOrder) {
  const Rect& red = Element("red").area;
  // Half a patch of red, then paper, on one line.
  Window w = MakeWindow(red.Right() + 0.4 - 0.8, red.top + 0.1, 0.8, 1.0 / 100, 100, SampleForm::Colour24);
  w.left = red.left + red.width / 2;
  w.pixelsPerLine = 4;
  Optics o;
  Image plain = Draw(w, o);
  EXPECT_GT(plain.bytes[0], 180);  // red
  EXPECT_LT(plain.bytes[1], 50);   // green
  EXPECT_LT(plain.bytes[2], 50);   // blue
  w.mirror = true;
  w.inkSense = true;
  Image turned = Draw(w, o);
  for (int x = 0; x < 4; ++x) {
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(turned.bytes[static_cast<std::size_t>(3 * x + c)], 255 - plain.bytes[static_cast<std::size_t>(3 * (3 - x) + c)]);
  }

  // The lid is white: line art in light sense is all ones, in ink sense zeros.
  Window art = MakeWindow(0.5, 8.0, 0.1, 0.01, 100, SampleForm::LineArt);
  EXPECT_EQ(Draw(art, o).bytes, (std::vector<uint8_t>{0xff, 0xc0}));
  art.inkSense = true;
  EXPECT_EQ(Draw(art, o).bytes, (std::vector<uint8_t>{0x00, 0x00}));
  Window grey4 = MakeWindow(0.5, 8.0, 0.03, 0.01, 100, SampleForm::Grey4);
  EXPECT_EQ(Draw(grey4, o).bytes, (std::vector<uint8_t>{0xee, 0xe0}));  // 0.95 of 15 is 14
}

TEST(TargetFormTest, DirtDarkensItsColumnsAndNoTargetLeavesTheLid) {
  Optics o;
  o.targetOnBed = false;
  o.dirt = {{5.005, 0.01, 0.4}};
  Window w = MakeWindow(5.0, 0.0, 0.02, 2.0, 100);
  Image image = Draw(w, o);
  double lid = Grey(LidColour());
  for (int y = 0; y < w.lines; y += 50) {
    EXPECT_NEAR(image.At(0, y), lid * 0.6, 1.0 / 1023);
    EXPECT_NEAR(image.At(1, y), lid, 1.0 / 1023);
  }
}

// ---------------------------------------------------------------------------
// Requests that cannot be drawn

struct BadCase {
  const char* what;
  void (*spoil)(Window&, Optics&);
};

class BadRequestTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadRequestTest, IsRefusedWithAReason) {
  Window w = MakeWindow(0, 0, 1, 1, 300);
  Optics o;
  GetParam().spoil(w, o);
  std::string why;
  EXPECT_EQ(Renderer::Create(w, o, why), nullptr);
  EXPECT_NE(why, "");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadRequestTest,
    ::testing::Values(BadCase{"no pixels", [](Window& w, Optics&) { w.pixelsPerLine = 0; }},
                      BadCase{"no lines", [](Window& w, Optics&) { w.lines = 0; }},
                      BadCase{"negative lines", [](Window& w, Optics&) { w.lines = -5; }},
                      BadCase{"huge line", [](Window& w, Optics&) { w.pixelsPerLine = 1 << 30; }},
                      BadCase{"huge height", [](Window& w, Optics&) { w.lines = 1 << 30; }},
                      BadCase{"zero resolution", [](Window& w, Optics&) { w.xResolution = 0; }},
                      BadCase{"NaN resolution", [](Window& w, Optics&) { w.yResolution = kNaN; }},
                      BadCase{"NaN left", [](Window& w, Optics&) { w.left = kNaN; }},
                      BadCase{"infinite top", [](Window& w, Optics&) { w.top = kInf; }},
                      BadCase{"unknown form", [](Window& w, Optics&) { w.form = static_cast<SampleForm>(42); }},
                      BadCase{"NaN blur", [](Window&, Optics& o) { o.blur[2] = kNaN; }},
                      BadCase{"negative blur", [](Window&, Optics& o) { o.blur[0] = -0.001; }},
                      BadCase{"NaN gain", [](Window&, Optics& o) { o.gain[1] = kNaN; }},
                      BadCase{"NaN noise", [](Window&, Optics& o) { o.noise = kNaN; }},
                      BadCase{"NaN offset", [](Window&, Optics& o) { o.offsetY = kNaN; }},
                      BadCase{"large rotation", [](Window&, Optics& o) { o.rotation = 45; }},
                      BadCase{"NaN dirt", [](Window&, Optics& o) { o.dirt = {{kNaN, 0.01, 0.5}}; }}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
      std::string name = info.param.what;
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(BadRequestTest, LinesOutsideTheWindowOrTooLittleRoomDrawNothing) {
  std::string why;
  std::unique_ptr<Renderer> renderer = Renderer::Create(MakeWindow(0, 0, 1, 0.1, 100), Optics{}, why);
  ASSERT_TRUE(renderer);
  std::vector<uint8_t> out(renderer->BytesPerLine() * 10, 0xab);
  EXPECT_FALSE(renderer->Render(-1, 1, out.data(), out.size()));
  EXPECT_FALSE(renderer->Render(5, 6, out.data(), out.size()));
  EXPECT_FALSE(renderer->Render(10, 1, out.data(), out.size()));
  EXPECT_FALSE(renderer->Render(0, 10, out.data(), out.size() - 1));
  EXPECT_FALSE(renderer->Render(0, 1, nullptr, 0));
  EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0xab));
  EXPECT_TRUE(renderer->Render(9, 1, out.data(), out.size()));
}

}  // namespace
}  // namespace target
