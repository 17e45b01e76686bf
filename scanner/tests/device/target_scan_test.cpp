// Scans of the printed target, end to end: scanner scripts run by the program
// against the virtual scanner, and the bitmaps and TIFF files they make
// checked against where the target's layout puts its marks and patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "scanner/scan_settings.h"
#include "scanner/scanner.h"
#include "scanner/scanner_script.h"
#include "scanner/tests/device/device_profile.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::FindTool;

// Places on the bed (inches) from the target's layout table, each well inside
// its element so that the `good` preset's placement (0.01 inch left, 0.008
// inch down, a 0.05 degree turn) leaves it there.
enum class Tone { Dark, Light };
struct Place {
  const char* name;
  double x;
  double y;
  Tone tone;
};
const Place kPlaces[] = {
    {"lid beside the sheet", 2.35, 1.00, Tone::Light},
    {"paper left of ref_mark_1", 2.62, 0.375, Tone::Light},
    {"ref_mark_1", 2.875, 0.375, Tone::Dark},
    {"ref_mark_2", 2.875, 4.125, Tone::Dark},
    {"ref_mark_3", 8.125, 4.125, Tone::Dark},
    {"reference, black half", 3.40, 0.50, Tone::Dark},
    {"reference, paper half", 3.70, 0.50, Tone::Light},
    {"white patch", 2.925, 1.775, Tone::Light},
    {"black patch", 5.375, 1.775, Tone::Dark},
    {"paper between wedge and colours", 4.00, 2.12, Tone::Light},
};
constexpr double kDarkBelow = 0.2;   // ink reflects 0.04
constexpr double kLightAbove = 0.7;  // paper 0.9, lid 0.95

// ref_mark_1's left and top edges, moved as the `good` preset lays the
// target; its turn moves them by less than kPlacementTolerance more.
constexpr double kMarkLeft = 2.75 - 0.01;
constexpr double kMarkTop = 0.25 + 0.008;
constexpr double kPlacementTolerance = 0.005;

// A window on the bed in inches, as "SetScanWindow" takes it.
struct Window {
  double x;
  double y;
  double width;
  double height;

  bool Holds(const Place& place) const {
    return place.x >= x && place.x < x + width && place.y >= y && place.y < y + height;
  }
};

// Pixels (or lines) the scanner makes of a length: it counts in 1/300 inch
// and drops a part pixel.
int PixelsOf(double inches, int resolution) {
  return static_cast<int>(std::lround(inches * 300) * resolution / 300);
}

// The script lines that set a window, a resolution and a sample form.
std::string ScanSetup(const Window& w, int resolution, const std::string& type) {
  std::ostringstream script;
  script << "SetScanWindow " << w.x << ' ' << w.y << ' ' << w.width << ' ' << w.height
         << "\nSetResolution " << resolution << "\nSetType " << type << '\n';
  return script.str();
}

// The pixel that covers a place on the bed.
int PixelX(const MBitmap& bitmap, double x) {
  return static_cast<int>(std::floor((x - bitmap.GetXOrigin()) * bitmap.GetXResolution()));
}
int PixelY(const MBitmap& bitmap, double y) {
  return static_cast<int>(std::floor((y - bitmap.GetYOrigin()) * bitmap.GetYResolution()));
}

uint16_t SampleAt(MBitmap& bitmap, int px, int py, int channel) {
  bitmap.SetPosition(px, py);
  return bitmap.GetSample(channel);
}

// A sample as a share of full scale; `fullScale` is the largest sample.
double Level(MBitmap& bitmap, int px, int py, int channel, double fullScale) {
  return SampleAt(bitmap, px, py, channel) / fullScale;
}

double FullScaleOf(const MBitmap& bitmap) {
  return std::ldexp(1.0, bitmap.GetBitsPerSample()) - 1;
}

int ChannelsOf(const MBitmap& bitmap) { return bitmap.GetSamplesPerPixel(); }

// Every place of the layout that the bitmap shows has its tone in every channel.
void ExpectPlacesShown(MBitmap& bitmap, double fullScale) {
  const Window shown{bitmap.GetXOrigin(), bitmap.GetYOrigin(),
                     bitmap.GetWidth() / bitmap.GetXResolution(),
                     bitmap.GetHeight() / bitmap.GetYResolution()};
  int checked = 0;
  for (const Place& place : kPlaces) {
    if (!shown.Holds(place)) continue;
    ++checked;
    for (int channel = 0; channel < ChannelsOf(bitmap); ++channel) {
      const double level =
          Level(bitmap, PixelX(bitmap, place.x), PixelY(bitmap, place.y), channel, fullScale);
      if (place.tone == Tone::Dark) {
        EXPECT_LT(level, kDarkBelow) << place.name << ", channel " << channel;
      } else {
        EXPECT_GT(level, kLightAbove) << place.name << ", channel " << channel;
      }
    }
  }
  EXPECT_GT(checked, 0) << "the window shows none of the places";
}

// Where the samples along a row (or column) fall from light to dark: the
// crossing of the level halfway between the first sample and the darkest,
// interpolated between pixel centres, in inches on the bed. -1 for none.
enum class Along { X, Y };
double FallingEdge(MBitmap& bitmap, Along along, double from, double to, double across) {
  const bool x = along == Along::X;
  const int first = x ? PixelX(bitmap, from) : PixelY(bitmap, from);
  const int last = x ? PixelX(bitmap, to) : PixelY(bitmap, to);
  const int fixed = x ? PixelY(bitmap, across) : PixelX(bitmap, across);
  const int channel = ChannelsOf(bitmap) == 3 ? 1 : 0;
  std::vector<double> levels;
  for (int i = first; i <= last; ++i) {
    levels.push_back(x ? SampleAt(bitmap, i, fixed, channel) : SampleAt(bitmap, fixed, i, channel));
  }
  const double half = (levels.front() + *std::min_element(levels.begin(), levels.end())) / 2;
  for (size_t i = 1; i < levels.size(); ++i) {
    if (levels[i] <= half && levels[i - 1] > half) {
      const double centre = first + static_cast<double>(i) - 1 + 0.5 +
                            (levels[i - 1] - half) / (levels[i - 1] - levels[i]);
      return x ? bitmap.GetXOrigin() + centre / bitmap.GetXResolution()
               : bitmap.GetYOrigin() + centre / bitmap.GetYResolution();
    }
  }
  return -1;
}

// Runs scanner scripts on a scanner made for the test, with room for eight
// bitmaps as a scan item has.
class TargetScanTest : public testing::Test {
 protected:
  TargetScanTest() { CreateScanner(m_scanner); }
  ~TargetScanTest() override { FreeBitmaps(); }

  MRESULT Run(const std::string& script) {
    FreeBitmaps();
    const std::string path = m_folder.Write("scan.txt", script);
    return RunScannerScript(m_scanner, path.c_str(), m_bitmaps, &m_count, kSlots);
  }

  MBitmap& Bitmap(int slot) { return *m_bitmaps[slot]; }

  int Count() const { return m_count; }

  ScannerConnection& Connection() { return m_scanner->Connection(); }

  // The present value of a setting of the scanner the scripts run on.
  int Present(int setting) {
    int value = -1;
    EXPECT_EQ(Connection().InquireCurrentSetting(setting, value), MR_OKAY) << setting;
    return value;
  }

  const std::filesystem::path& Folder() const { return m_folder.Path(); }
  std::string PathOf(const std::string& name) const { return m_folder / name; }

  // Pillow's reading of a TIFF file: "mode width height xdpi ydpi" on the
  // first line, then the samples of each pixel asked for, one pixel a line.
  // With a picture path, the image is also saved there as a PNG.
  std::vector<std::string> PillowRead(const std::string& tiff,
                                      const std::vector<std::pair<int, int>>& pixels,
                                      const std::string& picture = "") {
    std::string code =
        "import sys\n"
        "from PIL import Image\n"
        "im = Image.open(sys.argv[1])\n"
        "print(im.mode, *im.size, *[round(v) for v in im.info.get(\"dpi\", (0, 0))])\n"
        "for a in sys.argv[3:]:\n"
        "    p = im.getpixel(tuple(int(v) for v in a.split(\",\")))\n"
        "    print(*(p if isinstance(p, tuple) else (p,)))\n"
        "if sys.argv[2]: im.convert(\"RGB\").save(sys.argv[2], compress_level=1)\n";
    std::string command = std::string(kPython) + " -c " + Quote(code) + " " + Quote(tiff) + " " +
                          Quote(picture);
    for (const auto& [px, py] : pixels) {
      command += " " + std::to_string(px) + "," + std::to_string(py);
    }
    const CommandResult result = RunCommand(command, Folder());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }

 private:
  static constexpr int kSlots = 8;

  void FreeBitmaps() {
    for (MBitmap*& bitmap : m_bitmaps) {
      delete bitmap;
      bitmap = nullptr;
    }
    m_count = 0;
  }

  TempFolder m_folder;
  ScannerHandle m_scanner;
  MBitmap* m_bitmaps[kSlots] = {};
  int m_count = 0;
};

// One suite a device profile: CTest runs each under its own profile.
using GoodTargetScan = TargetScanTest;
using LidOpenTargetScan = TargetScanTest;

// The same lines, byte for byte.
void ExpectSameBytes(const MBitmap& expected, const MBitmap& actual) {
  ASSERT_EQ(actual.GetDataSize(), expected.GetDataSize());
  const uint8_t* a = expected.GetData();
  const uint8_t* b = actual.GetData();
  const auto at = std::mismatch(a, a + expected.GetDataSize(), b).first - a;
  EXPECT_EQ(at, static_cast<std::ptrdiff_t>(expected.GetDataSize()))
      << "first difference at byte " << at << " of line " << at / expected.GetBytesPerLine();
}

// The whole target in 24-bit colour at 150 dpi, saved by "ScanToFile".
TEST_F(GoodTargetScan, WholeTargetSavedAsTiffShowsTheTarget) {
  REQUIRE_PROFILE("good");
  const Window sheet{2.5, 0, 6, 4.5};
  const std::string tiff = PathOf("target.tif");
  ASSERT_EQ(Run("Reset\n" + ScanSetup(sheet, 150, "rgb 8") + "ScanToFile " + tiff + "\nScanToMemory\n"),
            MR_OKAY);
  ASSERT_EQ(Count(), 1);
  MBitmap& scan = Bitmap(0);
  ASSERT_EQ(scan.GetPixelType(), BITMAPTYPE_RGB);
  ASSERT_EQ(scan.GetBitsPerSample(), 8);
  ASSERT_EQ(scan.GetWidth(), 900);
  ASSERT_EQ(scan.GetHeight(), 675);
  EXPECT_FLOAT_EQ(scan.GetXOrigin(), 2.5f);
  EXPECT_FLOAT_EQ(scan.GetYOrigin(), 0.0f);
  ExpectPlacesShown(scan, 255);
  EXPECT_EQ(Present(SCAN_NEGATIVE), 0);  // inverted for the scans only

  // Red, green and blue arrive in that order: each patch is brightest in its own channel.
  struct Patch {
    const char* name;
    double x;
    int channel;
  };
  for (const Patch& patch : {Patch{"red", 2.925, 0}, Patch{"green", 3.275, 1}, Patch{"blue", 3.625, 2}}) {
    const int px = PixelX(scan, patch.x);
    const int py = PixelY(scan, 2.475);
    for (int other = 0; other < 3; ++other) {
      if (other == patch.channel) continue;
      EXPECT_GT(SampleAt(scan, px, py, patch.channel), 2 * SampleAt(scan, px, py, other))
          << patch.name << " patch against channel " << other;
    }
  }

  if (const std::string tiffinfo = FindTool("tiffinfo"); !tiffinfo.empty()) {
    const CommandResult info = RunCommand(tiffinfo + " " + Quote(tiff), Folder());
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_EQ(info.err, "");
    for (const char* field : {"Image Width: 900 Image Length: 675", "Resolution: 150, 150 pixels/inch",
                              "Bits/Sample: 8", "Samples/Pixel: 3", "Photometric Interpretation: RGB color",
                              "Position: 2.5, 0"}) {
      EXPECT_NE(info.out.find(field), std::string::npos) << field << " in\n" << info.out;
    }
  }
  if (const std::string why = PillowMissing(Folder()); !why.empty()) GTEST_SKIP() << why;
  // Pillow sees the bitmap's pixels at every place of the layout.
  std::vector<std::pair<int, int>> pixels;
  std::vector<std::string> expected = {"RGB 900 675 150 150"};
  for (const Place& place : kPlaces) {
    if (!sheet.Holds(place)) continue;
    const int px = PixelX(scan, place.x);
    const int py = PixelY(scan, place.y);
    pixels.emplace_back(px, py);
    expected.push_back(std::to_string(SampleAt(scan, px, py, 0)) + " " +
                       std::to_string(SampleAt(scan, px, py, 1)) + " " +
                       std::to_string(SampleAt(scan, px, py, 2)));
  }
  EXPECT_EQ(PillowRead(tiff, pixels, SCAN_PICTURE_FOLDER "/good_target_150dpi.png"), expected);
}

// ref_mark_1's left and top edges land on the same place on the bed, within
// a pixel of the finest scan, at every resolution, and where the layout says.
TEST_F(GoodTargetScan, MarkEdgesStayPutAcrossResolutions) {
  REQUIRE_PROFILE("good");
  const Window corner{2.5, 0, 0.8, 0.8};
  constexpr int kResolutions[] = {150, 300, 600};
  constexpr double kFinestPixel = 1.0 / 600;
  std::vector<double> lefts;
  std::vector<double> tops;
  for (const int resolution : kResolutions) {
    SCOPED_TRACE(std::to_string(resolution) + " dpi");
    ASSERT_EQ(Run("Reset\n" + ScanSetup(corner, resolution, "rgb 8") + "ScanToMemory\n"), MR_OKAY);
    ASSERT_EQ(Count(), 1);
    MBitmap& scan = Bitmap(0);
    EXPECT_EQ(scan.GetWidth(), PixelsOf(corner.width, resolution));
    EXPECT_EQ(scan.GetHeight(), PixelsOf(corner.height, resolution));
    // From the paper into the mark, through the mark's middle.
    lefts.push_back(FallingEdge(scan, Along::X, 2.6, 2.85, 0.375));
    tops.push_back(FallingEdge(scan, Along::Y, 0.1, 0.35, 2.875));
    EXPECT_NEAR(lefts.back(), kMarkLeft, kPlacementTolerance);
    EXPECT_NEAR(tops.back(), kMarkTop, kPlacementTolerance);
    EXPECT_NEAR(lefts.back(), lefts.front(), kFinestPixel);
    EXPECT_NEAR(tops.back(), tops.front(), kFinestPixel);
  }
}

// A sample as Pillow reads it from our TIFF file: 1-bit as 0 or 255, 4-bit
// grey scaled to 8 bits, 16-bit colour cut to its high bytes.
int PillowSample(MBitmap& bitmap, int px, int py, int channel) {
  const int sample = SampleAt(bitmap, px, py, channel);
  switch (bitmap.GetBitsPerSample()) {
    case 1:
      return sample * 255;
    case 4:
      return sample * 17;
    case 16:
      return ChannelsOf(bitmap) == 3 ? sample >> 8 : sample;
    default:
      return sample;
  }
}

std::string PillowPixel(MBitmap& bitmap, int px, int py) {
  std::string pixel;
  for (int channel = 0; channel < ChannelsOf(bitmap); ++channel) {
    pixel += (channel > 0 ? " " : "") + std::to_string(PillowSample(bitmap, px, py, channel));
  }
  return pixel;
}

// Every 16-bit sample of the bitmap is a 10-bit sample times 64.
void ExpectWidenedSamples(const MBitmap& bitmap) {
  const uint8_t* data = bitmap.GetData();
  const size_t samples = static_cast<size_t>(bitmap.GetPixelCount()) * ChannelsOf(bitmap);
  for (size_t i = 0; i < samples; ++i) {
    const int low = data[2 * i];
    if (low % 64 != 0) {
      FAIL() << "sample " << i << " has low byte " << low;
    }
  }
}

// A sample form the scripts can ask for, at a window and resolution.
struct Form {
  const char* name;
  const char* type;  // the words of "SetType"
  int resolution;
  Window window;
  int32_t pixelType;
  int bitsPerSample;
  const char* pillowMode;
};
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

// Lid, paper, ref_mark_1, the reference area and the grey wedge; at 90 dpi
// 315 x 202 pixels, so line-art and 4-bit lines end inside a byte.
constexpr Window kCornerWindow{2.25, 0, 3.5, 2.25};
// A band through ref_mark_1 and the reference area, at 1200 dpi.
constexpr Window kBandFromTheSheet{2.5, 0.36, 6.0, 0.02};
constexpr Window kBandAcrossTheBed{0, 0.36, 8.5, 0.02};

const Form kForms[] = {
    {"LineArt", "gray 1", 90, kCornerWindow, BITMAPTYPE_GRAY, 1, "1"},
    {"Grey4", "gray 4", 90, kCornerWindow, BITMAPTYPE_GRAY, 4, "L"},
    {"Grey8", "gray 8", 90, kCornerWindow, BITMAPTYPE_GRAY, 8, "L"},
    {"Grey10", "gray 16", 90, kCornerWindow, BITMAPTYPE_GRAY, 16, "I;16"},
    {"Colour24", "rgb 8", 90, kCornerWindow, BITMAPTYPE_RGB, 8, "RGB"},
    {"Colour30", "rgb 16", 90, kCornerWindow, BITMAPTYPE_RGB, 16, "RGB"},
    // 43200 bytes a line: past what 16 signed bits hold.
    {"Colour30LinesPast32767Bytes", "rgb 16", 1200, kBandFromTheSheet, BITMAPTYPE_RGB, 16, "RGB"},
    // 61200 bytes a line: more than one read of the access library takes.
    {"Colour30LinesPast60000Bytes", "rgb 16", 1200, kBandAcrossTheBed, BITMAPTYPE_RGB, 16, "RGB"},
};

class GoodTargetForm : public TargetScanTest, public testing::WithParamInterface<Form> {};

// Each form arrives whole, raw and run-length alike (the device draws the same
// noise for the same lines, so the two scans match byte for byte), shows the
// target's tones and reads the same in Pillow.
TEST_P(GoodTargetForm, ArrivesWholeRawAndRunLength) {
  REQUIRE_PROFILE("good");
  const Form& form = GetParam();
  const std::string tiff = PathOf("form.tif");
  ASSERT_EQ(Run("Reset\n" + ScanSetup(form.window, form.resolution, form.type) +
                "Set SCAN_COMPRESSION 0\nScanToMemory\nScanToFile " + tiff +
                "\nSet SCAN_COMPRESSION 1\nScanToMemory\n"),
            MR_OKAY);
  ASSERT_EQ(Count(), 2);
  MBitmap& raw = Bitmap(0);
  ASSERT_EQ(raw.GetPixelType(), form.pixelType);
  ASSERT_EQ(raw.GetBitsPerSample(), form.bitsPerSample);
  const int width = PixelsOf(form.window.width, form.resolution);
  const int height = PixelsOf(form.window.height, form.resolution);
  ASSERT_EQ(raw.GetWidth(), width);
  ASSERT_EQ(raw.GetHeight(), height);
  ExpectPlacesShown(raw, FullScaleOf(raw));
  if (form.bitsPerSample == 16) {
    ExpectWidenedSamples(raw);
  }
  ExpectSameBytes(raw, Bitmap(1));

  if (const std::string why = PillowMissing(Folder()); !why.empty()) GTEST_SKIP() << why;
  std::vector<std::pair<int, int>> pixels;
  std::vector<std::string> expected = {std::string(form.pillowMode) + " " + std::to_string(width) +
                                       " " + std::to_string(height) + " " +
                                       std::to_string(form.resolution) + " " +
                                       std::to_string(form.resolution)};
  for (const Place& place : kPlaces) {
    if (!form.window.Holds(place)) continue;
    pixels.emplace_back(PixelX(raw, place.x), PixelY(raw, place.y));
    expected.push_back(PillowPixel(raw, pixels.back().first, pixels.back().second));
  }
  EXPECT_EQ(PillowRead(tiff, pixels), expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, GoodTargetForm, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<Form>& info) { return info.param.name; });

// Two views, each with its own resolution, sample form and compression, their
// lines interleaved by the ratio of their Y resolutions.
struct ViewPair {
  const char* name;
  int resolution[2];
  const char* type[2];
  int compression[2];
  int bitsPerSample[2];
};
void PrintTo(const ViewPair& pair, std::ostream* out) { *out << pair.name; }

const ViewPair kViewPairs[] = {
    {"Equal", {150, 150}, {"rgb 8", "gray 8"}, {0, 0}, {8, 8}},
    {"ViewOneTwice", {100, 200}, {"rgb 8", "gray 8"}, {1, 0}, {8, 8}},
    // Two-view samples keep their 10-bit values.
    {"ViewOneThrice", {100, 300}, {"rgb 8", "gray 16"}, {0, 1}, {8, 16}},
    {"ViewZeroTwice", {200, 100}, {"gray 8", "rgb 8"}, {1, 1}, {8, 8}},
    {"NoWholeRatio", {200, 300}, {"rgb 8", "rgb 8"}, {0, 0}, {8, 8}},
};

class TwoViewTargetScan : public TargetScanTest, public testing::WithParamInterface<ViewPair> {};

// Both views arrive whole; view 0 matches, byte for byte, a scan of view 0
// alone (the device draws each view's noise from the view's own seed).
TEST_P(TwoViewTargetScan, BothViewsArriveWhole) {
  REQUIRE_PROFILE("two-view");
  const ViewPair& pair = GetParam();
  const Window window{2.5, 0, 1.5, 1.0};
  std::string script = "Reset\n";
  for (int view = 0; view < 2; ++view) {
    script += "Set SCAN_VIEW_TYPE " + std::to_string(view) + "\n" +
              ScanSetup(window, pair.resolution[view], pair.type[view]) +
              "Set SCAN_COMPRESSION " + std::to_string(pair.compression[view]) + "\n";
  }
  script += "ScanToMemory\nSet SCAN_VIEW_TYPE 0\nSet SCAN_NUM_OF_VIEWS 1\nScanToMemory\n";
  ASSERT_EQ(Run(script), MR_OKAY);
  ASSERT_EQ(Count(), 3);
  for (int view = 0; view < 2; ++view) {
    SCOPED_TRACE("view " + std::to_string(view));
    MBitmap& scan = Bitmap(view);
    const int resolution = pair.resolution[view];
    EXPECT_EQ(scan.GetBitsPerSample(), pair.bitsPerSample[view]);
    EXPECT_EQ(scan.GetWidth(), PixelsOf(window.width, resolution));
    EXPECT_EQ(scan.GetHeight(), PixelsOf(window.height, resolution));
    EXPECT_EQ(scan.GetYResolution(), resolution);
    // 10-bit samples of two views are not widened: 1023 is full scale.
    const bool tenBits = pair.bitsPerSample[view] == 16;
    ExpectPlacesShown(scan, tenBits ? 1023 : FullScaleOf(scan));
  }
  ExpectSameBytes(Bitmap(2), Bitmap(0));
  for (int view = 0; view < 2; ++view) {
    ASSERT_EQ(Connection().SetSetting(SCAN_VIEW_TYPE, static_cast<int16_t>(view)), MR_OKAY);
    EXPECT_EQ(Present(SCAN_NEGATIVE), 0) << "view " << view;
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, TwoViewTargetScan, testing::ValuesIn(kViewPairs),
                         [](const testing::TestParamInfo<ViewPair>& info) { return info.param.name; });

// With the lid open the scanner sends nothing and says why on its error
// stack: the scan fails at once with the open lid as its reason, nothing saved
// and nothing handed over.
TEST_F(LidOpenTargetScan, ScanFailsWithoutData) {
  REQUIRE_PROFILE("lid-open");
  const std::string setup = "Reset\n" + ScanSetup(kCornerWindow, 100, "rgb 8");
  const std::string tiff = PathOf("lid.tif");
  EXPECT_EQ(Run(setup + "ScanToFile " + tiff + "\n"), MR_LID_OPEN);
  EXPECT_FALSE(std::filesystem::exists(tiff));
  EXPECT_EQ(Run(setup + "ScanToMemory\n"), MR_LID_OPEN);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Present(SCAN_NEGATIVE), 0);
}

}  // namespace
