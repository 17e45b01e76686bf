#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/analysis/image_analysis.h"
#include "imaging/bitmap.h"
#include "testsupport/plugin_harness.h"
#include "testsupport/recording_measurements.h"
#include "testsupport/temp_folder.h"

namespace {

// The fixture target at 64 pixels per inch, so that every edge position is
// exact in binary: a dark square from column 25 and row 38 on a light page.
// The edges cross the threshold halfway, at 24.5 and 37.5 pixels, which is
// 0.3828125 and 0.5859375 inches. Columns left of 40 can start the square
// lower, to show which columns the Y test reads.
constexpr float kXEdge = 24.5f / 64;
constexpr float kYEdge = 37.5f / 64;
constexpr float kPixel = 1.0f / 64;

std::unique_ptr<MBitmap> Target(bool inverted = false, int32_t leftTop = 38) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(BITMAPTYPE_GRAY);
  image->SetDepthCode(BITDEPTH_8);
  image->SetWidth(64);
  image->SetHeight(64);
  image->SetXResolution(64.0f);
  image->SetYResolution(64.0f);
  EXPECT_EQ(image->AllocateData(), MR_OKAY);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const bool dark = x >= 25 && y >= (x < 40 ? leftTop : 38);
      image->SetPosition(x, y);
      image->SetSample(dark != inverted ? 64 : 192, 0);
    }
  }
  return image;
}

struct Parameters {
  float xNominal = kXEdge;
  float yNominal = kYEdge;
  float yStart = 0.0f;
  float minRange = -0.5f;
  float maxRange = 0.5f;
  float xDelta = 0.0f;
  float yDelta = 0.0f;
};

class RefernceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_library.IsLoaded()) << REFERNCE_PATH;
    m_image = Target();
    m_call.areas[0] = m_image.get();
  }

  // X area: columns 0 to 47 of rows 48 to 55. Y area: columns 40 to 55, all rows.
  MRESULT Run(const Parameters& p) {
    const std::string config =
        "[TEST SECTION]\n"
        "xtest_xstart=0\nxtest_ystart=0.75\nxtest_xext=0.75\nxtest_yext=0.125\n"
        "xtest_nominal=" + Number(p.xNominal) + "\n"
        "ytest_xstart=0.625\nytest_ystart=" + Number(p.yStart) + "\n"
        "ytest_xext=0.25\nytest_yext=1\n"
        "ytest_nominal=" + Number(p.yNominal) + "\n"
        "min_range=" + Number(p.minRange) + "\nmax_range=" + Number(p.maxRange) + "\n";
    const std::string target = "[REFERNCE TEST]\nx_delta=" + Number(p.xDelta) +
                               "\ny_delta=" + Number(p.yDelta) + "\n";
    m_call.SetConfigFile(m_folder.Write("refer.prm", config));
    m_call.SetIndTargetFile(m_folder.Write("target.prm", target));
    return m_library.RunTest(m_call.Context());
  }

  static std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
  }

  std::vector<std::string> Lines() const { return m_call.logger.Lines(); }

  PluginLibrary m_library{REFERNCE_PATH};
  TempFolder m_folder;
  PluginCall m_call;
  std::unique_ptr<MBitmap> m_image;
};

TEST_F(RefernceTest, MissingContextParts) {
  EXPECT_EQ(m_library.RunTest(nullptr), MR_LOGIC_ERROR);
  TestContext context{};
  EXPECT_EQ(m_library.RunTest(&context), MR_NULL_PARAMETER);  // no error record
}

TEST_F(RefernceTest, NameAndVersion) { EXPECT_EQ(m_library.NameAndVersion(), "Refernce 0.1"); }

TEST_F(RefernceTest, PassingRunReportsAndHandsBackTheRawResults) {
  Parameters p;
  p.xNominal = kXEdge - 2 * kPixel;  // raw X = +2/64
  p.yNominal = kYEdge + kPixel;      // raw Y = -1/64
  p.xDelta = 0.25f;
  p.yDelta = -0.125f;
  ASSERT_EQ(Run(p), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_OKAY);
  EXPECT_EQ(m_call.errors.codeCount, 0);
  EXPECT_EQ(m_call.Context()->xOffset, 2 * kPixel);
  EXPECT_EQ(m_call.Context()->yOffset, -kPixel);
  // Locations are -raw - delta.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[REFERNCE TEST]",
                         "Pass/Fail Criteria",
                         "\tMinimum:\t\t-0.500000 inches",
                         "\tMaximum:\t\t0.500000 inches",
                         "Test Results:",
                         "\tX Location:\t\t-0.281250 inches",
                         "\tY Location:\t\t0.140625 inches",
                         "Test Status:",
                         "\t\tPASS",
                         " ",
                     }));
}

TEST_F(RefernceTest, BackwardSearchesFromTheFarSide) {
  // From the right of the 48 columns of the X area its edge lies 48 - 24.5
  // pixels in, from the bottom the Y edge 64 - 37.5; a negative nominal gives
  // -nominal - position. But from there the edges rise.
  Parameters p;
  p.xNominal = -0.5f;
  p.yNominal = -0.5f;
  ASSERT_EQ(Run(p), MR_REFERENCE_TEST_FAILED);
  ASSERT_EQ(m_call.errors.codeCount, 2);
  EXPECT_EQ(m_call.errors.codes[0], MR_REFER_BAD_EDGE_DIRECTION);
  EXPECT_EQ(m_call.errors.codes[1], MR_REFER_BAD_EDGE_DIRECTION);

  m_image = Target(true);  // light square on a dark page: falling from the far side
  m_call.areas[0] = m_image.get();
  ClearErrorInfo(m_call.errors);
  ASSERT_EQ(Run(p), MR_OKAY);
  EXPECT_EQ(m_call.Context()->xOffset, 0.5f - (48 - 24.5f) / 64);
  EXPECT_EQ(m_call.Context()->yOffset, 0.5f - (64 - 37.5f) / 64);
}

TEST_F(RefernceTest, RisingEdgesFailAndTheirLocationsAreLeftOut) {
  m_image = Target(true);
  m_call.areas[0] = m_image.get();
  ASSERT_EQ(Run(Parameters{}), MR_REFERENCE_TEST_FAILED);
  EXPECT_EQ(m_call.errors.code, MR_REFERENCE_TEST_FAILED);
  EXPECT_EQ(m_call.Context()->xOffset, 0.0f);
  EXPECT_EQ(m_call.Context()->yOffset, 0.0f);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "[REFERNCE TEST]",
                         "Pass/Fail Criteria",
                         "\tMinimum:\t\t-0.500000 inches",
                         "\tMaximum:\t\t0.500000 inches",
                         "Test Results:",
                         "Test Status:",
                         "\t\tFAIL",
                         "\t\t\tError Code: 705, MR_REFER_BAD_EDGE_DIRECTION",
                         "\t\t\tError Code: 705, MR_REFER_BAD_EDGE_DIRECTION",
                         " ",
                     }));
}

TEST_F(RefernceTest, NoEdgeIsAppendedUnchanged) {
  auto page = std::make_unique<MBitmap>();
  page->SetWidth(64);
  page->SetHeight(64);
  page->SetDepthCode(BITDEPTH_8);
  ASSERT_EQ(page->AllocateData(), MR_OKAY);
  for (uint32_t i = 0; i < page->GetDataSize(); ++i) page->GetData()[i] = 192;
  page->SetXResolution(64.0f);
  page->SetYResolution(64.0f);
  m_call.areas[0] = page.get();
  ASSERT_EQ(Run(Parameters{}), MR_REFERENCE_TEST_FAILED);
  ASSERT_EQ(m_call.errors.codeCount, 2);
  EXPECT_EQ(m_call.errors.codes[0], MR_EDGE_NOT_FOUND);
  EXPECT_EQ(m_call.errors.codes[1], MR_EDGE_NOT_FOUND);
  EXPECT_EQ(Lines().at(7), "\t\t\tError Code: 10002, MR_EDGE_NOT_FOUND");
}

struct RangeCase {
  const char* name;
  float xDelta;
  float yDelta;
  std::vector<MRESULT> codes;
};

class RefernceRanges : public RefernceTest, public ::testing::WithParamInterface<RangeCase> {};

// Raw results are 0, so the locations are -delta: exactly on the bounds, or
// one step of 1/1024 inch past them.
TEST_P(RefernceRanges, BoundsPass) {
  const RangeCase& c = GetParam();
  Parameters p;
  p.minRange = -0.25f;
  p.maxRange = 0.125f;
  p.xDelta = c.xDelta;
  p.yDelta = c.yDelta;
  const MRESULT expected = c.codes.empty() ? MR_OKAY : MR_REFERENCE_TEST_FAILED;
  ASSERT_EQ(Run(p), expected);
  ASSERT_EQ(m_call.errors.codeCount, static_cast<int16_t>(c.codes.size()));
  for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(m_call.errors.codes[i], c.codes[i]);
}

constexpr float kStep = 1.0f / 1024;

INSTANTIATE_TEST_SUITE_P(
    Cases, RefernceRanges,
    ::testing::Values(RangeCase{"OnTheBounds", 0.25f, -0.125f, {}},
                      RangeCase{"XAboveMaximum", -0.125f - kStep, 0.0f, {MR_REFER_XREF_OUT_OF_SPEC}},
                      RangeCase{"XBelowMinimum", 0.25f + kStep, 0.0f, {MR_REFER_XREF_OUT_OF_SPEC}},
                      RangeCase{"YAboveMaximum", 0.0f, -0.125f - kStep, {MR_REFER_YREF_OUT_OF_SPEC}},
                      RangeCase{"BothOutside", 1.0f, 1.0f,
                                {MR_REFER_XREF_OUT_OF_SPEC, MR_REFER_YREF_OUT_OF_SPEC}}),
    [](const auto& info) { return std::string(info.param.name); });

// The Y area moves left by the size of the X deviation, whatever its sign:
// one pixel left, column 39 joins it, where the square starts 8 rows lower.
TEST_F(RefernceTest, TheYAreaFollowsTheXDeviation) {
  m_image = Target(false, 46);
  m_call.areas[0] = m_image.get();
  const float shiftedEdge = (45.5f + 15 * 37.5f) / 16 / 64;
  for (float xDeviation : {0.0f, kPixel, -kPixel}) {
    ClearErrorInfo(m_call.errors);
    m_call.Context()->yOffset = 0.0f;
    Parameters p;
    p.xNominal = kXEdge - xDeviation;
    ASSERT_EQ(Run(p), MR_OKAY) << xDeviation;
    EXPECT_EQ(m_call.Context()->xOffset, xDeviation);
    EXPECT_EQ(m_call.Context()->yOffset, xDeviation == 0.0f ? 0.0f : shiftedEdge - kYEdge)
        << xDeviation;
  }
}

TEST_F(RefernceTest, WithoutTextOutputNothingIsWrittenButOffsetsReturn) {
  m_call.logger.SetTextOutput(false);
  Parameters p;
  p.xNominal = kXEdge + kPixel;
  ASSERT_EQ(Run(p), MR_OKAY);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(m_call.Context()->xOffset, -kPixel);
}

// An area the bitmap cannot deliver leaves its axis unmeasured: the run is
// decided by the other axis, and the unmeasured one moves nothing.
TEST_F(RefernceTest, AnUnreadableAreaHandsBackNoShift) {
  Parameters p;
  p.xNominal = kXEdge + kPixel;
  p.yStart = 0.5f;  // 64 rows from row 32 leave the bitmap
  ASSERT_EQ(Run(p), MR_OKAY);
  EXPECT_EQ(m_call.Context()->xOffset, -kPixel);
  EXPECT_EQ(m_call.Context()->yOffset, 0.0f);
  EXPECT_EQ(Lines().at(5), "\tX Location:\t\t0.015625 inches");
  EXPECT_EQ(Lines().at(6), "Test Status:");  // no Y location
}

// For the run's page the unmeasured axis is a value without a number that
// says why; it does not count against the run.
TEST_F(RefernceTest, AnUnreadableAreaIsRecordedAsNotMeasured) {
  RecordingMeasurements sink;
  m_call.Context()->measurements = &sink;
  Parameters p;
  p.xNominal = kXEdge + kPixel;
  p.yStart = 0.5f;
  ASSERT_EQ(Run(p), MR_OKAY);
  ASSERT_EQ(sink.Measurements().size(), 2u);
  EXPECT_TRUE(sink.Measurements()[0].note.empty());
  const auto& y = sink.Measurements()[1];
  EXPECT_EQ(y.quantity, "Y location");
  EXPECT_TRUE(std::isnan(y.measurement.value));
  EXPECT_TRUE(y.measurement.passed);
  EXPECT_EQ(y.note, "not measured: its area could not be read from the scan");
}

TEST_F(RefernceTest, AreaCornerOffTheBitmapReadsNothing) {
  Parameters p;
  p.yStart = 2.0f;  // the corner itself is off the bitmap
  ASSERT_EQ(Run(p), MR_OKAY);
  EXPECT_EQ(m_call.Context()->yOffset, 0.0f);
  EXPECT_EQ(Lines().at(6), "Test Status:");
}

TEST_F(RefernceTest, WithoutAnAreaNothingIsMeasured) {
  m_call.areas[0] = nullptr;
  ASSERT_EQ(Run(Parameters{}), MR_OKAY);
  EXPECT_EQ(m_call.Context()->xOffset, 0.0f);
  EXPECT_EQ(Lines().at(5), "Test Status:");
}

TEST_F(RefernceTest, ParameterFiles) {
  // Unreadable files come first; the record names the one that stopped the test.
  m_call.SetConfigFile(m_folder / "none.prm");
  m_call.SetIndTargetFile(m_folder.Write("target.prm", "[REFERNCE TEST]\nx_delta=0\ny_delta=0\n"));
  EXPECT_EQ(m_library.RunTest(m_call.Context()), MR_FILE_PRIV_ERROR);
  EXPECT_EQ(m_call.errors.code, MR_FILE_PRIV_ERROR);
  EXPECT_EQ(std::string(m_call.errors.file), m_folder / "none.prm");

  m_call.errors = ErrorInfo{};
  ASSERT_EQ(Run(Parameters{}), MR_OKAY);  // both files written
  m_call.SetIndTargetFile(m_folder / "absent.prm");
  EXPECT_EQ(m_library.RunTest(m_call.Context()), MR_FILE_PRIV_ERROR);
  EXPECT_EQ(std::string(m_call.errors.file), m_folder / "absent.prm");

  // A missing key names itself; nothing is measured or reported.
  m_call.SetConfigFile(m_folder.Write("short.prm", "[TEST SECTION]\nxtest_xstart=0\n"));
  m_call.SetIndTargetFile(m_folder / "target.prm");
  EXPECT_EQ(m_library.RunTest(m_call.Context()), MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_call.errors.key, "max_range");
  EXPECT_EQ(Lines().size(), 10u);  // only the report of the good run

  ClearErrorInfo(m_call.errors);
  m_call.SetConfigFile(m_folder / "refer.prm");
  m_call.SetIndTargetFile(m_folder.Write("target.prm", "[REFERNCE TEST]\nx_delta=0\n"));
  EXPECT_EQ(m_library.RunTest(m_call.Context()), MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_call.errors.key, "y_delta");
}

TEST_F(RefernceTest, WithoutContextOrErrorRecord) {
  EXPECT_EQ(m_library.RunTest(nullptr), MR_LOGIC_ERROR);
  Run(Parameters{});
  m_call.Context()->errors = nullptr;
  EXPECT_EQ(m_library.RunTest(m_call.Context()), MR_NULL_PARAMETER);
}

// What the run hands the program's sink: both locations with the range they
// were judged against, and the found edges as lines across the searched
// blocks, in the area's pixels, whichever end the search started from.
struct MeasuredCase {
  const char* name;
  bool inverted;
  float nominalSign;  // -1 searches from the far side
  float xDelta;
  bool xPassed;
};

class RefernceMeasurements : public RefernceTest, public ::testing::WithParamInterface<MeasuredCase> {};

TEST_P(RefernceMeasurements, LocationsAndEdgesReachTheSink) {
  const MeasuredCase& c = GetParam();
  m_image = Target(c.inverted);
  m_call.areas[0] = m_image.get();
  RecordingMeasurements sink;
  m_call.Context()->measurements = &sink;
  Parameters p;
  // Backwards the X block is 48 columns wide and the Y block 64 rows high.
  p.xNominal = c.nominalSign < 0 ? -(48 - 24.5f) / 64 : kXEdge;
  p.yNominal = c.nominalSign < 0 ? -(64 - 37.5f) / 64 : kYEdge;
  p.xDelta = c.xDelta;
  ASSERT_EQ(Run(p), c.xPassed ? MR_OKAY : MR_REFERENCE_TEST_FAILED);

  ASSERT_EQ(sink.Measurements().size(), 2u);
  const auto& x = sink.Measurements()[0];
  EXPECT_EQ(x.quantity, "X location");
  EXPECT_EQ(x.unit, "inch");
  EXPECT_EQ(x.measurement.area, 0);
  EXPECT_EQ(x.measurement.channel, -1);
  EXPECT_EQ(x.measurement.value, -c.xDelta);
  EXPECT_EQ(x.measurement.low, -0.5);
  EXPECT_EQ(x.measurement.high, 0.5);
  EXPECT_EQ(x.measurement.passed, c.xPassed);
  const auto& y = sink.Measurements()[1];
  EXPECT_EQ(y.quantity, "Y location");
  EXPECT_EQ(y.measurement.value, 0.0);
  EXPECT_TRUE(y.measurement.passed);

  ASSERT_EQ(sink.Marks().size(), 2u);
  const MeasuredMark& xEdge = sink.Marks()[0].mark;
  EXPECT_EQ(sink.Marks()[0].label, "X edge");
  EXPECT_EQ(xEdge.area, 0);
  EXPECT_DOUBLE_EQ(xEdge.x0, 24.5);  // vertical, across the X block's rows 48 to 56
  EXPECT_DOUBLE_EQ(xEdge.x1, 24.5);
  EXPECT_DOUBLE_EQ(xEdge.y0, 48.0);
  EXPECT_DOUBLE_EQ(xEdge.y1, 56.0);
  const MeasuredMark& yEdge = sink.Marks()[1].mark;
  EXPECT_EQ(sink.Marks()[1].label, "Y edge");
  EXPECT_DOUBLE_EQ(yEdge.y0, 37.5);  // horizontal, across the Y block's columns 40 to 56
  EXPECT_DOUBLE_EQ(yEdge.y1, 37.5);
  EXPECT_DOUBLE_EQ(yEdge.x0, 40.0);
  EXPECT_DOUBLE_EQ(yEdge.x1, 56.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefernceMeasurements,
                         ::testing::Values(MeasuredCase{"Forwards", false, 1.0f, 0.0f, true},
                                           MeasuredCase{"Backwards", true, -1.0f, 0.0f, true},
                                           MeasuredCase{"XOutOfRange", false, 1.0f, 0.75f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An edge of the wrong direction has no location: its line is drawn, but no
// value is recorded, and the text report is the same as without a sink.
TEST_F(RefernceTest, WrongDirectionsRecordNoLocation) {
  m_image = Target(true);
  m_call.areas[0] = m_image.get();
  ASSERT_EQ(Run(Parameters{}), MR_REFERENCE_TEST_FAILED);
  const std::vector<std::string> withoutSink = Lines();

  RecordingMeasurements sink;
  PluginCall call;
  call.areas[0] = m_image.get();
  call.Context()->measurements = &sink;
  std::memcpy(call.Context()->configFile, m_call.Context()->configFile, sizeof call.Context()->configFile);
  std::memcpy(call.Context()->indTargetFile, m_call.Context()->indTargetFile,
              sizeof call.Context()->indTargetFile);
  ASSERT_EQ(m_library.RunTest(call.Context()), MR_REFERENCE_TEST_FAILED);
  EXPECT_TRUE(sink.Measurements().empty());
  EXPECT_EQ(sink.Marks().size(), 2u);
  EXPECT_EQ(call.logger.Lines(), withoutSink);
}

// The library's own copies of the analysis functions answer as the originals.
TEST_F(RefernceTest, ExportsTheAnalysisFunctions) {
  using FindEdgeProc = MRESULT (*)(EdgeSearch, const uint16_t*, char*, float*);
  using OpCalcProc = MRESULT (*)(const uint16_t*, int32_t, float*, float*, float*, float*);
  using CheckDirtProc = MRESULT (*)(DirtSearch, const int16_t*, DirtResult*);
  auto findEdge = m_library.Find<FindEdgeProc>("FindEdge");
  auto opCalc = m_library.Find<OpCalcProc>("OpCalc");
  auto checkDirt = m_library.Find<CheckDirtProc>("CheckDirt");
  ASSERT_TRUE(findEdge && opCalc && checkDirt);

  const uint16_t row[] = {0, 0, 100, 100};
  EdgeSearch search{};
  search.width = 4;
  search.height = 1;
  search.axis = 'X';
  search.threshold = 50;
  search.xResolution = 1.0f;
  char direction[2];
  float result = 0.0f;
  ASSERT_EQ(findEdge(search, row, direction, &result), MR_OKAY);
  EXPECT_EQ(result, 1.5f);

  float mean = 0.0f;
  const uint16_t samples[] = {1, 2, 3, 4};
  ASSERT_EQ(opCalc(samples, 4, nullptr, nullptr, &mean, nullptr), MR_OKAY);
  EXPECT_EQ(mean, 2.5f);
  EXPECT_EQ(checkDirt(DirtSearch{}, nullptr, nullptr), MR_NULL_PARAMETER);
}

}  // namespace
