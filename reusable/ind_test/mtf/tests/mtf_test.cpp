/*
 * Tests the MTF plugin through its loaded library, on small synthetic bitmaps whose contrasts can
 * be worked out by hand. The first group calls FindMTF() directly and compares it with a direct
 * algorithm on random input. The second writes a parameter file, fills the area list in the order
 * reference, X, Y, and runs the whole test, checking the return code, the error record, the report
 * lines and the values sent to the sink. The two parameterised suites reuse the same fixture and
 * standard areas, so a change to those areas shifts many expected numbers at once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "testsupport/direct_mtf.h"
#include "testsupport/plugin_harness.h"
#include "testsupport/recording_measurements.h"
#include "testsupport/temp_folder.h"

namespace {

using FindMTFProc = MRESULT (*)(MBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                float*);
using Sample = std::function<uint16_t(int32_t x, int32_t y, int32_t channel)>;

// Builds a bitmap by asking `sample` for each pixel's three channels. Type, depth and size are set
// before AllocateData(), so that the storage is allocated for them. A failed allocation is
// reported by EXPECT_EQ, which does not end the function.
std::unique_ptr<MBitmap> MakeImage(int32_t width, int32_t height, const Sample& sample,
                                   int32_t pixelType = BITMAPTYPE_RGB,
                                   int32_t depth = BITDEPTH_8) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(pixelType);
  image->SetDepthCode(depth);
  image->SetWidth(width);
  image->SetHeight(height);
  EXPECT_EQ(image->AllocateData(), MR_OKAY);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      image->SetPosition(x, y);
      // Three values are supplied whatever the pixel type, so the same sample functions serve gray
      // and RGB images.
      const uint16_t pixel[3] = {sample(x, y, 0), sample(x, y, 1), sample(x, y, 2)};
      image->SetPixel(pixel);
    }
  }
  return image;
}

// Columns alternating between `low` and low + contrast, per channel.
Sample Columns(int low, int red, int green, int blue) {
  return [=](int32_t x, int32_t, int32_t channel) {
    // The array is indexed by channel: red 0, green 1, blue 2. Even columns are `low` in every
    // channel, so only the odd ones carry the per-channel contrast.
    const int contrast[3] = {red, green, blue};
    return static_cast<uint16_t>(x % 2 ? low + contrast[channel] : low);
  };
}

// The same pattern turned by 90 degrees for the Y direction, equal in all three channels, so its
// colour differences are zero.
Sample Rows(int low, int contrast) {
  return [=](int32_t, int32_t y, int32_t) { return static_cast<uint16_t>(y % 2 ? low + contrast : low); };
}

// Loads the plugin for each test and keeps what a run needs: a folder for the parameter file, a
// call with its context, and the bitmaps that the context points to.
class MtfPlugin : public ::testing::Test {
 public:
  // A fatal failure in SetUp() keeps the test body from running, so no test looks up functions in
  // a library that did not load.
  void SetUp() override { ASSERT_TRUE(m_library.IsLoaded()) << MTF_PATH; }

  // Looked up by name, so the call goes through the exported symbol. The pointer type has to
  // repeat the declared signature by hand, as the lookup cannot check it.
  FindMTFProc FindMTF() const { return m_library.Find<FindMTFProc>("FindMTF"); }

  // The parameter file's text; the arguments change the values that the
  // tests turn on.
  static std::string Section(const std::string& redGreenMax = "0.25", const std::string& xNum = "1",
                             const std::string& yNum = "1", const std::string& refNum = "1",
                             const std::string& refMin = "20 20 20") {
    // With the defaults each set has one area, and windows of 2 span one dark and one bright line
    // of the standard patterns. The blue limit stays at 0.1, tighter than the default 0.25 for
    // red.
    return "[TEST_SECTION]\n"
           "ref_min=" + refMin + "\n"
           "x_min=0.3 0.3 0.3\n"
           "y_min=0.3 0.3 0.3\n"
           "ref_num=" + refNum + "\n"
           "ref_window_size=2\n"
           "x_num=" + xNum + "\n"
           "x_window_size=2\n"
           "y_num=" + yNum + "\n"
           "y_window_size=2\n"
           "red_green_max=" + redGreenMax + "\n"
           "blue_green_max=0.1\n";
  }

  // Reference contrast 200; X area red 0.4, green and blue 0.5; Y area 0.6.
  void StandardAreas() {
    // The order of the calls decides the role of each image: the first becomes area 0, the
    // reference, then X, then Y.
    Keep(MakeImage(8, 6, Columns(0, 200, 200, 200)));
    Keep(MakeImage(8, 6, Columns(50, 80, 100, 100)));
    Keep(MakeImage(6, 8, Rows(10, 120)));
  }

  void Keep(std::unique_ptr<MBitmap> image) {
    // The current count is the next free index, so it must be read before the image is added. The
    // raw pointer stays valid after the move because only the ownership changes hands, not the
    // bitmap's address.
    m_call.areas[m_images.size()] = image.get();
    m_images.push_back(std::move(image));
  }

  MRESULT Run(const std::string& parameters) {
    // Each call overwrites the same file name, so a second run in one test reads the new text.
    m_call.SetConfigFile(m_folder.Write("mtf.prm", parameters));
    return m_library.RunTest(m_call.Context());
  }

  std::vector<std::string> Lines() const { return m_call.logger.Lines(); }

  PluginLibrary m_library{MTF_PATH};
  TempFolder m_folder;
  PluginCall m_call;
  // Owns the bitmaps whose raw pointers sit in the area list; they have to live until the run is
  // over.
  std::vector<std::unique_ptr<MBitmap>> m_images;
};

// The first five report lines, at indexes 0 to 4, for the default minima. The two colour limits
// follow at 5 and 6, the heading at 7, the reference at 8, and the first set's block starts at 9,
// which the tests that pick single lines rely on.
const std::vector<std::string> kCriteria = {
    "[MTF_TEST]",
    "Pass/Fail Criteria\tRed\tGreen\tBlue\t\tRed\\Green\tBlue\\Green",
    "\tMin Ref:\t20.0\t20.0\t20.0",
    "\tMin X MTF:\t0.300\t0.300\t0.300",
    "\tMin Y MTF:\t0.300\t0.300\t0.300",
};

// Takes `first` by value so that the shared constant is copied, not extended.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

TEST_F(MtfPlugin, NameAndVersion) { EXPECT_EQ(m_library.NameAndVersion(), "MTF 0.1"); }

// ---- FindMTF ---------------------------------------------------------------

TEST_F(MtfPlugin, AlternatingColumnMeansGiveTheirDifference) {
  // The column means alternate between 50 and 200, so each window of two neighbours holds both and
  // the largest and smallest contrast are equally 150.
  auto image = MakeImage(10, 4, Columns(50, 150, 150, 150), BITMAPTYPE_GRAY);
  float result[6];
  ASSERT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 2, 0, result), MR_OKAY);
  for (int channel = 0; channel < 3; ++channel) {
    EXPECT_EQ(result[2 * channel], 150.0f);
    EXPECT_EQ(result[2 * channel + 1], 150.0f);
  }
}

TEST_F(MtfPlugin, UniformAreasAndEmptyWindows) {
  auto image = MakeImage(10, 4, [](int32_t, int32_t, int32_t) { return uint16_t{90}; });
  float result[6];
  // Direction 1 takes the rows as lines. Their means are all 90, so brightest and darkest coincide
  // in each window.
  ASSERT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 3, 1, result), MR_OKAY);
  EXPECT_EQ(result[0], 0.0f);
  EXPECT_EQ(result[1], 0.0f);
  // A window of 0 holds no line, so its contrast is that of the starting values, 0 - 255 = -255,
  // which can lower the smallest contrast but not raise the largest.
  ASSERT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 0, 0, result), MR_OKAY);
  EXPECT_EQ(result[0], 0.0f);  // a window of 0 leaves the largest contrast at 0
}

TEST_F(MtfPlugin, SubAreaAndChannels) {
  // Red varies along x, blue along y, green not at all.
  auto image = MakeImage(12, 10, [](int32_t x, int32_t y, int32_t channel) {
    return static_cast<uint16_t>(channel == 0 ? 10 * x : channel == 2 ? 5 * y : 7);
  });
  float result[6];
  // Columns 2 to 5, rows 3 to 8, window 3 along x: red means 20, 30, 40, 50.
  ASSERT_EQ(FindMTF()(image.get(), 2, 3, 6, 9, 3, 0, result), MR_OKAY);
  // The windows cover 20 to 40 and 30 to 50, both 20 apart, so largest and smallest agree.
  EXPECT_EQ(result[0], 20.0f);
  EXPECT_EQ(result[1], 20.0f);
  // Green is 7 everywhere, and blue changes only along y, so every column has the same blue mean.
  EXPECT_EQ(result[2], 0.0f);
  EXPECT_EQ(result[4], 0.0f);
  // Along y blue rows are 15 ... 40: a window of 6 spans all of them.
  ASSERT_EQ(FindMTF()(image.get(), 2, 3, 6, 9, 6, 1, result), MR_OKAY);
  // There are six rows in the area, so a window of 6 gives a single position: 40 - 15 = 25.
  EXPECT_EQ(result[4], 25.0f);
  // Every row holds red values 20 to 50 with the same mean of 35, so red shows no contrast along
  // y.
  EXPECT_EQ(result[0], 0.0f);
}

TEST_F(MtfPlugin, MeansAbove255NeverLowerTheDarkest) {
  // 16-bit columns 1000 and 3000: the darkest stays at its start of 255.
  auto image = MakeImage(4, 2, Columns(1000, 2000, 2000, 2000), BITMAPTYPE_GRAY, BITDEPTH_16);
  float result[6];
  ASSERT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 2, 0, result), MR_OKAY);
  // The brightest mean is 3000 but the darkest is capped at 255, so the result is 2745 and not the
  // 2000 between the columns.
  EXPECT_EQ(result[0], 3000.0f - 255.0f);
}

TEST_F(MtfPlugin, AreasTheBitmapCannotDeliver) {
  auto image = MakeImage(6, 6, Columns(0, 10, 10, 10));
  // Zeroed because the failing calls below are not expected to fill it.
  float result[6] = {};
  EXPECT_EQ(FindMTF()(nullptr, -1, 0, 0, 0, 2, 0, result), MR_NULL_PARAMETER);
  EXPECT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 2, 0, nullptr), MR_NULL_PARAMETER);
  // The corner at column 4 is inside the bitmap, but a width of 4 reaches past its six columns. In
  // the next case the corner itself lies outside.
  EXPECT_EQ(FindMTF()(image.get(), 4, 0, 8, 6, 2, 0, result), MR_LOGIC_ERROR);  // off the right
  EXPECT_EQ(FindMTF()(image.get(), 7, 7, 9, 9, 2, 0, result), MR_LOGIC_ERROR);  // corner outside
  // The width comes out as 1 - 3 = -2 and is refused before any samples are read.
  EXPECT_EQ(FindMTF()(image.get(), 3, 0, 1, 6, 2, 0, result), MR_LOGIC_ERROR);  // negative width
}

// The linear scan against the direct one: same six floats, bit for bit, on
// random areas, windows and directions.
TEST_F(MtfPlugin, EqualsTheDirectAlgorithmBitForBit) {
  // A fixed seed makes each round repeatable, so the round number in a failure message is enough
  // to find the case again.
  std::mt19937 random(20261217);
  auto between = [&](int low, int high) {
    // Both ends of the range are included.
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    const int32_t width = between(1, 40), height = between(1, 40);
    // The remainders by 3 and by 4 are independent, so over twelve rounds each depth is combined
    // with gray and with RGB.
    const bool wide = round % 3 == 0;
    const int32_t pixelType = round % 4 == 1 ? BITMAPTYPE_GRAY : BITMAPTYPE_RGB;
    const int32_t depth = wide ? BITDEPTH_16 : BITDEPTH_8;
    const int maximum = wide ? 65535 : 255;
    // Bars with noise, or plain noise; ties between means are common in both.
    const int period = between(1, 6), spread = between(0, maximum);
    std::vector<uint16_t> noise(static_cast<size_t>(width) * height * 3);
    // Noise is drawn once up front because the image is built through a callback; the values must
    // belong to a pixel and channel, not to the order of calls.
    for (uint16_t& value : noise) value = static_cast<uint16_t>(between(0, spread));
    auto image = MakeImage(
        width, height,
        [&](int32_t x, int32_t y, int32_t channel) {
          // A bright bar starts at maximum - spread and the noise adds at most spread, so the sum
          // tops out at the maximum and the cast loses nothing. For 8 bits with a spread of 55
          // that is 200 + 55 = 255.
          const int bar = (x / period + y / (period + 1)) % 2 ? maximum - spread : 0;
          return static_cast<uint16_t>(bar + noise[(static_cast<size_t>(y) * width + x) * 3 + channel]);
        },
        pixelType, depth);
    for (int32_t direction : {0, 1}) {
      const int32_t lines = direction == 0 ? width : height;
      // The windows cover the special cases: negative and zero, a single line, the exact number of
      // lines, one fewer, and more than there are. In sub-areas `lines` still counts the whole
      // image, so these windows are often larger than the area.
      for (int32_t window : {-2, 0, 1, 2, 3, 5, 16, 64, lines - 1, lines, lines + 3}) {
        int32_t x0 = -1, y0 = 0, x1 = 0, y1 = 0;
        // Odd rounds measure a random sub-area, even ones keep x0 at -1 and so take the whole
        // bitmap.
        if (round % 2) {
          // x1 may equal x0, and y1 may equal y0, so areas without any samples are compared too.
          // x0 is at least 0 here and cannot select the whole bitmap by accident.
          x0 = between(0, width - 1), x1 = between(x0, width);
          y0 = between(0, height - 1), y1 = between(y0, height);
        }
        float fast[6], direct[6];
        ASSERT_EQ(FindMTF()(image.get(), x0, y0, x1, y1, window, direction, fast), MR_OKAY);
        DirectFindMTF(image.get(), x0, y0, x1, y1, window, direction, direct);
        // Comparing bytes is stricter than comparing floats: it would also tell 0.0 from -0.0.
        // Both functions therefore have to reach each mean by equivalent arithmetic.
        ASSERT_EQ(std::memcmp(fast, direct, sizeof fast), 0)
            << "round " << round << " window " << window << " direction " << direction
            << " area " << x0 << "," << y0 << "-" << x1 << "," << y1 << ": " << fast[0] << "/"
            << direct[0] << " " << fast[1] << "/" << direct[1];
      }
    }
  }
}

// Columns taller than 65536 samples of 65535: their sums pass 32 bits, and
// each mean must still be exact. Column 0 is white, column 1 black.
TEST_F(MtfPlugin, TallColumnsOfFullSamples) {
  // 131075 rows split into batches of 65536, 65536 and 3. A full batch of white samples adds up to
  // 65536 * 65535 = 4294901760, which just fits in 32 bits, while the whole column sums to
  // 8590000125 and does not. The three extra rows exercise a short last batch.
  const int32_t height = 2 * 65536 + 3;
  auto image = MakeImage(
      2, height, [](int32_t x, int32_t, int32_t) { return static_cast<uint16_t>(x == 0 ? 65535 : 0); },
      BITMAPTYPE_GRAY, BITDEPTH_16);
  float fast[6], direct[6];
  ASSERT_EQ(FindMTF()(image.get(), -1, 0, 0, 0, 2, 0, fast), MR_OKAY);
  DirectFindMTF(image.get(), -1, 0, 0, 0, 2, 0, direct);
  // The black column has a mean of 0, so the contrast equals the mean of the white column and a
  // lost carry in its sum would show directly.
  EXPECT_EQ(fast[0], 65535.0f);
  EXPECT_EQ(std::memcmp(fast, direct, sizeof fast), 0);
}

// ---- RunTest ---------------------------------------------------------------

TEST_F(MtfPlugin, PassingRunReport) {
  // The X area has contrasts of 80, 100 and 100 over the reference of 200, giving 0.4, 0.5 and
  // 0.5. Red is (0.4 - 0.5) / 0.5 = -0.2 from green, inside the limit of 0.25. The weighted
  // averages are (4 * 0.5 + 3 * 0.9) * 0.1 = 0.47 for X and 0.6 for Y, where all channels are
  // equal.
  StandardAreas();
  ASSERT_EQ(Run(Section()), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_OKAY);
  EXPECT_EQ(m_call.errors.codeCount, 0);
  EXPECT_EQ(Lines(), Joined(kCriteria, {
                                           "\tMax RedGreen:\t0.250",
                                           "\tMax BlueGreen:\t0.100",
                                           "Test Results:",
                                           "\tReference:\t200.0\t200.0\t200.0",
                                           "\tX MTF:",
                                           "\t\t0:\t0.400\t0.500\t0.500\t\t-0.200\t\t0.000",
                                           "\tAver:\t\t0.400\t0.500\t0.500",
                                           "\tWeighted Average:0.470",
                                           "\tY MTF:",
                                           "\t\t0:\t0.600\t0.600\t0.600\t\t0.000\t\t0.000",
                                           "\tAver:\t\t0.600\t0.600\t0.600",
                                           "\tWeighted Average:0.600",
                                           "Test Status:",
                                           "\tPASS\n",
                                           " ",
                                       }));
}

TEST_F(MtfPlugin, UnbalancedAreaFailsTheSetAndSkipsY) {
  StandardAreas();
  // Red 0.4 against green 0.5 is -0.2 apart: too much for 0.1.
  ASSERT_EQ(Run(Section("0.1")), MR_OKAY);
  // The run itself returned MR_OKAY; a scanner that fails the test shows only in the error record.
  EXPECT_EQ(m_call.errors.code, MR_FAILED_TEST);
  ASSERT_EQ(m_call.errors.codeCount, 1);
  EXPECT_EQ(m_call.errors.codes[0], MR_MTF_X_RED_GREEN);
  ASSERT_EQ(m_call.errors.areaCount, 1);
  // The failed area is counted within the X set, so it is 0 although the bitmap sits at index 1 of
  // the context.
  EXPECT_EQ(m_call.errors.failedAreas[0], 0);
  // The X values are still printed in full, but there is no Y block because that set was not
  // measured.
  EXPECT_EQ(Lines(), Joined(kCriteria, {
                                           "\tMax RedGreen:\t0.100",
                                           "\tMax BlueGreen:\t0.100",
                                           "Test Results:",
                                           "\tReference:\t200.0\t200.0\t200.0",
                                           "\tX MTF:",
                                           "\t\t0:\t0.400\t0.500\t0.500\t\t-0.200\t\t0.000",
                                           "\tAver:\t\t0.400\t0.500\t0.500",
                                           "\tWeighted Average:0.470",
                                           "Test Status:",
                                           "\tFAIL\n",
                                           "\t\t\tError Code: 10503, MR_MTF_X_RED_GREEN",
                                           " ",
                                       }));
}

TEST_F(MtfPlugin, MinimaPerChannelCountAreasWithinTheirSet) {
  // Four areas for one X and two Y: index 0 is the reference, 1 is X, and 2 and 3 are the Y areas.
  Keep(MakeImage(8, 6, Columns(0, 200, 200, 200)));
  Keep(MakeImage(8, 6, Columns(50, 100, 100, 100)));  // X: 0.5, passes
  Keep(MakeImage(6, 8, Rows(10, 120)));                // Y 0: 0.6, passes
  Keep(MakeImage(6, 8, [](int32_t, int32_t y, int32_t channel) {
    return static_cast<uint16_t>(y % 2 ? 10 + (channel == 2 ? 40 : 120) : 10);
  }));  // Y 1: blue 0.2 below 0.3 and far from green
  // The X area has to pass, or the Y set would be skipped and its codes would not appear.
  ASSERT_EQ(Run(Section("0.25", "1", "2")), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_FAILED_TEST);
  // Blue at 40 / 200 = 0.2 misses its minimum of 0.3, and (0.2 - 0.6) / 0.6 = -0.667 is beyond the
  // limit of 0.1: two checks, two codes, in the order the checks are made.
  ASSERT_EQ(m_call.errors.codeCount, 2);
  EXPECT_EQ(m_call.errors.codes[0], MR_MTF_Y_BLUE);
  EXPECT_EQ(m_call.errors.codes[1], MR_MTF_Y_BLUE_GREEN);
  ASSERT_EQ(m_call.errors.areaCount, 2);
  // The same area is entered once per failed check, with index 1 from its place among the Y areas
  // and not 3 from the context.
  EXPECT_EQ(m_call.errors.failedAreas[0], 1);
  EXPECT_EQ(m_call.errors.failedAreas[1], 1);
}

TEST_F(MtfPlugin, WeightedAverage) {
  Keep(MakeImage(8, 6, Columns(0, 200, 200, 200)));
  Keep(MakeImage(8, 6, Columns(20, 100, 120, 80)));  // red 0.5, green 0.6, blue 0.4
  // The wide red limit of 100 leaves blue against green as the only failing check, and y_num=0
  // drops the Y set.
  ASSERT_EQ(Run(Section("100", "1", "0")), MR_OKAY);
  // (4 x 0.6 + 3 x (0.5 + 0.4)) x 0.1; blue is 0.333 off green, above 0.1.
  EXPECT_EQ(Lines().at(12), "\tWeighted Average:0.510");
  // Blue at 0.4 is above its own minimum of 0.3, so the first code is the colour balance and not
  // the channel.
  EXPECT_EQ(m_call.errors.codes[0], MR_MTF_X_BLUE_GREEN);
}

TEST_F(MtfPlugin, WithoutReferenceTheContrastsAreDividedBy100000) {
  // The image only fills index 0. X areas start at index 1 even when no reference is measured.
  Keep(MakeImage(8, 6, Columns(0, 1, 1, 1)));  // not measured
  Keep(MakeImage(8, 6, Columns(0, 200, 200, 200)));
  const std::string parameters =
      "[TEST_SECTION]\nref_min=20 20 20\nx_min=0 0 0\ny_min=0 0 0\nref_num=0\n"
      "ref_window_size=2\nx_num=1\nx_window_size=2\ny_num=0\ny_window_size=2\n"
      "red_green_max=1\nblue_green_max=1\n";
  // Minima of 0 are needed for a pass, since the normalised values are far below the usual 0.3.
  ASSERT_EQ(Run(parameters), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_OKAY);
  EXPECT_EQ(Lines().at(8), "\tReference:\t100000.0\t100000.0\t100000.0");
  // 200 / 100000 = 0.002. The differences are ratios, so the size of the divisor hardly touches
  // them.
  EXPECT_EQ(Lines().at(10), "\t\t0:\t0.002\t0.002\t0.002\t\t0.000\t\t0.000");
}

TEST_F(MtfPlugin, ReferenceBelowItsMinimumSkipsBothSets) {
  StandardAreas();
  // Only green asks for more than the measured 200; one low channel is enough to stop both sets.
  ASSERT_EQ(Run(Section("0.25", "1", "1", "1", "20 201 20")), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_FAILED_TEST);
  ASSERT_EQ(m_call.errors.codeCount, 1);
  EXPECT_EQ(m_call.errors.codes[0], MR_MTF_REF_VALUE_TOO_LOW);
  const std::vector<std::string> lines = Lines();
  // Nine lines up to the reference, then the status heading, the verdict, one error code and the
  // closing line. No set block appears between index 8 and 9.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "\tMin Ref:\t20.0\t201.0\t20.0");
  EXPECT_EQ(lines[8], "\tReference:\t200.0\t200.0\t200.0");
  EXPECT_EQ(lines[9], "Test Status:");
  EXPECT_EQ(lines[11], "\t\t\tError Code: 10510, MR_MTF_REF_VALUE_TOO_LOW");
}

TEST_F(MtfPlugin, ReferenceEqualToItsMinimumPasses) {
  StandardAreas();
  // The minimum is inclusive, so 200 against 200 is not too low.
  ASSERT_EQ(Run(Section("0.25", "1", "1", "1", "200 200 200")), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_OKAY);
}

// Each recorded value as "quantity area channel: value [low, high] verdict",
// then its unit and its note where it has them.
std::vector<std::string> Described(const RecordingMeasurements& sink) {
  std::vector<std::string> lines;
  for (const auto& kept : sink.Measurements()) {
    const Measurement& m = kept.measurement;
    char text[240];
    // Three decimals hide float rounding in the normalised values. A limit that does not exist
    // prints as nan, and channel -1 stands for a value that compares two channels.
    std::snprintf(text, sizeof text, "%s %d %d: %.3f [%.3f, %.3f] %s", kept.quantity.c_str(), m.area,
                  m.channel, m.value, m.low, m.high, m.passed ? "passed" : "failed");
    std::string line = text;
    // Unit and note are added only when present, so the normalised values, which have an empty
    // unit, end at the verdict.
    if (!kept.unit.empty()) line += " " + kept.unit;
    if (!kept.note.empty()) line += ", " + kept.note;
    lines.push_back(line);
  }
  return lines;
}

// A set not measured says why.
const std::string kYSkipped = "not measured: the Y set is measured only after the X set passed";
// Both texts repeat the plugin's notes word for word; a changed wording there has to be changed
// here.
const std::string kLowReference = "not measured: the reference contrast is too low";

// One parameter file and the exact sequence of values the sink should receive for it, in recording
// order.
struct SinkCase {
  const char* name;
  std::string parameters;
  std::vector<std::string> recorded;
};

// Inherits the fixture with the loaded plugin and adds the case as parameter.
class MtfMeasurements : public MtfPlugin, public ::testing::WithParamInterface<SinkCase> {};

// Every value the report prints per area reaches the sink with the limits it
// was judged against, on the area it was measured on (0 is the reference);
// the report stays as it is without a sink.
TEST_P(MtfMeasurements, EveryJudgedValueReachesTheSink) {
  // Runs the same parameters twice, first without a sink as the baseline, then with one, and
  // requires the same report and error record both times.
  const SinkCase& c = GetParam();
  StandardAreas();
  ASSERT_EQ(Run(c.parameters), MR_OKAY);
  const std::vector<std::string> withoutSink = Lines();
  // A copy, kept for the comparison at the end.
  const ErrorInfo errorsWithoutSink = m_call.errors;

  RecordingMeasurements sink;
  // A fresh call gives the second run its own logger and error record, so nothing from the first
  // run adds to them.
  PluginCall call;
  // The same bitmaps serve both runs; the fixture still owns them and the second call only borrows
  // the pointers.
  for (size_t i = 0; i < m_images.size(); ++i) call.areas[i] = m_images[i].get();
  // Same folder and file name as before, so a file path in the error record cannot differ between
  // the runs.
  call.SetConfigFile(m_folder.Write("mtf.prm", c.parameters));
  call.Context()->measurements = &sink;
  ASSERT_EQ(m_library.RunTest(call.Context()), MR_OKAY);
  EXPECT_EQ(Described(sink), c.recorded);
  EXPECT_EQ(call.logger.Lines(), withoutSink);
  // Compares the whole record by bytes, including the entries that no code was written to.
  EXPECT_EQ(std::memcmp(&call.errors, &errorsWithoutSink, sizeof(ErrorInfo)), 0);
}

// The cases follow the paths through a run: all measured, Y skipped after a failed X, both sets
// skipped after a weak reference, and no reference at all. Skipped areas still appear, with nan as
// value, the verdict "passed" and a note. In the last case nothing is recorded for area 0, and 80
// / 100000 = 0.0008 prints as 0.001, while red against green stays at -0.2 because the divisor
// cancels out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MtfMeasurements,
    ::testing::Values(
        SinkCase{"Passing", MtfPlugin::Section(),
                 {"Reference contrast 0 0: 200.000 [20.000, nan] passed levels of 255",
                  "Reference contrast 0 1: 200.000 [20.000, nan] passed levels of 255",
                  "Reference contrast 0 2: 200.000 [20.000, nan] passed levels of 255",
                  "X MTF 1 0: 0.400 [0.300, nan] passed", "X MTF 1 1: 0.500 [0.300, nan] passed",
                  "X MTF 1 2: 0.500 [0.300, nan] passed",
                  "X red/green 1 -1: -0.200 [-0.250, 0.250] passed",
                  "X blue/green 1 -1: 0.000 [-0.100, 0.100] passed",
                  "Y MTF 2 0: 0.600 [0.300, nan] passed", "Y MTF 2 1: 0.600 [0.300, nan] passed",
                  "Y MTF 2 2: 0.600 [0.300, nan] passed",
                  "Y red/green 2 -1: 0.000 [-0.250, 0.250] passed",
                  "Y blue/green 2 -1: 0.000 [-0.100, 0.100] passed"}},
        SinkCase{"UnbalancedXSkipsY", MtfPlugin::Section("0.1"),
                 {"Reference contrast 0 0: 200.000 [20.000, nan] passed levels of 255",
                  "Reference contrast 0 1: 200.000 [20.000, nan] passed levels of 255",
                  "Reference contrast 0 2: 200.000 [20.000, nan] passed levels of 255",
                  "X MTF 1 0: 0.400 [0.300, nan] passed", "X MTF 1 1: 0.500 [0.300, nan] passed",
                  "X MTF 1 2: 0.500 [0.300, nan] passed",
                  "X red/green 1 -1: -0.200 [-0.100, 0.100] failed",
                  "X blue/green 1 -1: 0.000 [-0.100, 0.100] passed",
                  "Y MTF 2 0: nan [0.300, nan] passed, " + kYSkipped,
                  "Y MTF 2 1: nan [0.300, nan] passed, " + kYSkipped,
                  "Y MTF 2 2: nan [0.300, nan] passed, " + kYSkipped}},
        SinkCase{"LowReferenceSkipsBothSets", MtfPlugin::Section("0.25", "1", "1", "1", "20 201 20"),
                 {"Reference contrast 0 0: 200.000 [20.000, nan] passed levels of 255",
                  "Reference contrast 0 1: 200.000 [201.000, nan] failed levels of 255",
                  "Reference contrast 0 2: 200.000 [20.000, nan] passed levels of 255",
                  "X MTF 1 0: nan [0.300, nan] passed, " + kLowReference,
                  "X MTF 1 1: nan [0.300, nan] passed, " + kLowReference,
                  "X MTF 1 2: nan [0.300, nan] passed, " + kLowReference,
                  "Y MTF 2 0: nan [0.300, nan] passed, " + kLowReference,
                  "Y MTF 2 1: nan [0.300, nan] passed, " + kLowReference,
                  "Y MTF 2 2: nan [0.300, nan] passed, " + kLowReference}},
        SinkCase{"NoReferenceMeasured", MtfPlugin::Section("100", "1", "0", "0"),
                 {"X MTF 1 0: 0.001 [0.300, nan] failed", "X MTF 1 1: 0.001 [0.300, nan] failed",
                  "X MTF 1 2: 0.001 [0.300, nan] failed",
                  "X red/green 1 -1: -0.200 [-100.000, 100.000] passed",
                  "X blue/green 1 -1: 0.000 [-0.100, 0.100] passed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A single changed line in an otherwise valid file, with the code it should lead to. `key` is
// compared only for range errors.
struct RangeCase {
  const char* name;
  const char* line;  // replaces the key's line
  MRESULT code;
  const char* key;
};

// Separate from the sink suite because each suite has its own parameter type.
class MtfRanges : public MtfPlugin, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(MtfRanges, CheckedInTableOrder) {
  StandardAreas();
  const RangeCase& c = GetParam();
  std::string parameters = Section();
  // The key is the text before the equals sign, so a case gives its line only once.
  const std::string key = std::string(c.line).substr(0, std::string(c.line).find('='));
  // Searching with the line break in front finds the key only at the start of a line; adding 1
  // then steps over that break so that it is kept.
  const size_t at = parameters.find("\n" + key + "=") + 1;
  // Replaces up to the next line break but not the break itself, so the following key stays on its
  // own line.
  parameters.replace(at, parameters.find('\n', at) - at, c.line);
  ASSERT_EQ(Run(parameters), c.code);
  EXPECT_EQ(m_call.errors.code, c.code);
  if (c.code == MR_PARAM_OUT_OF_RANGE) {
    EXPECT_STREQ(m_call.errors.key, c.key);
    EXPECT_EQ(std::string(m_call.errors.file), m_folder / "mtf.prm");
    // The header is written before the parameters are read, and the run returns before it reaches
    // the report.
    EXPECT_EQ(Lines(), std::vector<std::string>{"[MTF_TEST]"});  // no report
  }
}

// Covers values above, below and exactly on a bound, and one that is not a number. ref_num=1000
// passes with a single reference image because the count only switches the reference on. The last
// two cases are refused while the file is being read, with codes other than the range error.
INSTANTIATE_TEST_SUITE_P(
    Cases, MtfRanges,
    ::testing::Values(RangeCase{"XNumAbove1000", "x_num=5000", MR_PARAM_OUT_OF_RANGE, "x_num"},
                      RangeCase{"RefMinNotANumber", "ref_min=nan 20 20", MR_PARAM_OUT_OF_RANGE,
                                "ref_min"},
                      RangeCase{"NegativeWindow", "x_window_size=-1", MR_PARAM_OUT_OF_RANGE,
                                "x_window_size"},
                      RangeCase{"BalanceAbove100", "blue_green_max=100.5", MR_PARAM_OUT_OF_RANGE,
                                "blue_green_max"},
                      RangeCase{"BoundsPass", "ref_num=1000", MR_OKAY, ""},
                      RangeCase{"ShortList", "y_min=0.3 0.3", MR_NOT_ENOUGH_PARMS, ""},
                      RangeCase{"EmptyValue", "ref_num=", MR_PARM_NOT_FOUND, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MtfPlugin, TheLastFailingKeyIsNamed) {
  StandardAreas();
  // x_num at 5000 exceeds its bound of 1000 and gives the first of two range errors.
  std::string parameters = Section("0.25", "5000");
  // 18 is the length of the text being replaced, "blue_green_max=0.1". Its key is checked last, so
  // its name overwrites x_num in the error record.
  parameters.replace(parameters.find("blue_green_max=0.1"), 18, "blue_green_max=101");
  ASSERT_EQ(Run(parameters), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_call.errors.key, "blue_green_max");
}

TEST_F(MtfPlugin, MissingFileFailsWith104) {
  // The path is set directly instead of through Run(), which would write the file.
  m_call.SetConfigFile(m_folder / "none.prm");
  ASSERT_EQ(m_library.RunTest(m_call.Context()), MR_FILE_NOT_FOUND);
  EXPECT_EQ(std::string(m_call.errors.file), m_folder / "none.prm");
}

// More areas asked for than the context holds: nothing missing is touched,
// the set fails with its key and file named, and the code is returned, so
// that the mistake of the configuration stops the run rather than reading
// as a failed measurement.
TEST_F(MtfPlugin, SetsLargerThanTheContextFailClearly) {
  StandardAreas();  // one X and one Y area
  // The first Y area exists at index 2, the next one does not. The return code is the failure
  // itself, unlike a failed measurement, which returns MR_OKAY.
  ASSERT_EQ(Run(Section("0.25", "1", "5000")), MR_MISSING_AREAS);  // y_num 5000 passes the range check
  EXPECT_EQ(m_call.errors.code, MR_MISSING_AREAS);
  EXPECT_STREQ(m_call.errors.key, "y_num");
  EXPECT_EQ(std::string(m_call.errors.file), m_folder / "mtf.prm");
  ASSERT_EQ(m_call.errors.codeCount, 1);
  EXPECT_EQ(m_call.errors.codes[0], MR_MISSING_AREAS);
  // The X set was measured and reported; the Y set was not.
  EXPECT_EQ(Lines().at(9), "\tX MTF:");
  // The X block takes indexes 9 to 12: title, one area, average and weighted average. The status
  // heading comes right after it, without a Y block.
  EXPECT_EQ(Lines().at(13), "Test Status:");
  EXPECT_EQ(Lines().at(15), "\t\t\tError Code: 212, MR_MISSING_AREAS");
}

TEST_F(MtfPlugin, XSetLargerThanTheContext) {
  StandardAreas();
  // Three X areas need indexes 1 to 3. Index 2 holds the image meant for Y and counts as present,
  // so it is index 3 that is found missing, before any of the three is measured.
  ASSERT_EQ(Run(Section("0.25", "3", "0")), MR_MISSING_AREAS);
  EXPECT_EQ(m_call.errors.code, MR_MISSING_AREAS);
  EXPECT_STREQ(m_call.errors.key, "x_num");
  EXPECT_EQ(Lines().at(9), "Test Status:");  // nothing measured, nothing listed
}

TEST_F(MtfPlugin, MissingReferenceArea) {
  // No image was kept, so area 0 is null. The empty sets show that the reference alone is enough
  // to end the run with this code.
  ASSERT_EQ(Run(Section("0.25", "0", "0")), MR_MISSING_AREAS);
  EXPECT_EQ(m_call.errors.code, MR_MISSING_AREAS);
  EXPECT_STREQ(m_call.errors.key, "ref_num");
}

TEST_F(MtfPlugin, MissingContextParts) {
  EXPECT_EQ(m_library.RunTest(nullptr), MR_LOGIC_ERROR);
  // Empty braces set the pointers to null, and each check below then fills in one part or takes
  // one away.
  TestContext context{};
  ErrorInfo errors{};
  context.errors = &errors;
  EXPECT_EQ(m_library.RunTest(&context), MR_NULL_PARAMETER);  // no area list
  MBitmap* areas[TestContext::kMaxAreas] = {};
  context.areaImages = areas;
  // The area list is present now, so only the missing error record can cause the second refusal.
  context.errors = nullptr;
  EXPECT_EQ(m_library.RunTest(&context), MR_NULL_PARAMETER);
}

}  // namespace
