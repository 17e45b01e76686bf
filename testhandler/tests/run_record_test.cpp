#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_fixture.h"

namespace {

// Scans and image files become scans of the record; test items their areas
// on those scans, with the fixture plug-in's values and lines placed there.
class RunRecordTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    InstallPlugin("records_findings", "findings.dll");
    WriteImage("grey.tif", 40, 30);
  }

  // Two areas on the bed of the 100 dpi image: 5 x 4 pixels at (10, 20) and
  // about 6 x 5 at (20, 10), then `more`.
  void WriteFindingsTest(const std::string& fixture, const std::string& more = "") {
    WriteTestFile("findings.cfg", "findings.dll",
                  "numareas=2\n[TEST_AREA_1]\nelement=scanner_bed\narea=0.1 0.2 0.05 0.04\n"
                  "[TEST_AREA_2]\nelement=scanner_bed\narea=0.2 0.1 0.06 0.05\n" + more + "[FIXTURE]\n" + fixture);
  }

  const RunRecord& RunFile() {
    EXPECT_EQ(ReadConfig("file grey.tif\ntest findings.cfg\n"), MR_OKAY);
    m_handler.Run("All", m_sink, m_errors);
    return m_handler.LastRun();
  }

  OneViewScanner m_scanner;
  StatusSink m_sink;
};

TEST_F(RunRecordTest, AreasLieOnTheirScanWithTheFindings) {
  WriteFindingsTest("fail=1\n");
  const RunRecord& run = RunFile();
  EXPECT_EQ(run.result, MR_FAILED_TEST);
  ASSERT_EQ(run.scans.size(), 1u);
  const ScanRecord& scan = run.scans[0];
  EXPECT_EQ(scan.name, "grey");
  EXPECT_EQ(scan.width, 40);
  EXPECT_EQ(scan.height, 30);
  EXPECT_EQ(scan.xResolution, 100.0);
  EXPECT_EQ(scan.thumbnail.width, 40);  // small scans keep their size
  EXPECT_EQ(scan.thumbnail.height, 30);
  EXPECT_EQ(scan.thumbnail.pixels.at(3 * (2 * 40 + 7)), 27);  // x + 10 y
  EXPECT_EQ(scan.settings.at(0), (std::pair<std::string, std::string>{"Resolution", "100 x 100 dpi"}));
  EXPECT_EQ(scan.settings.at(1).second, "grey, 8 bits per sample");
  EXPECT_EQ(scan.settings.at(2).second, "0.000, 0.000 to 0.400, 0.300 in");
  EXPECT_EQ(scan.settings.at(3).first, "File");

  ASSERT_EQ(run.stages.size(), 2u);
  const StageRecord& stage = run.stages[1];
  ASSERT_EQ(stage.areas.size(), 2u);
  const AreaRecord& first = stage.areas[0];
  EXPECT_EQ(first.label, "scanner_bed");
  EXPECT_EQ(first.scan, 0);
  EXPECT_EQ(first.left, 10.0);
  EXPECT_EQ(first.top, 20.0);
  EXPECT_EQ(first.width, 5.0);
  EXPECT_EQ(first.height, 4.0);
  EXPECT_EQ(first.outcome, AreaOutcome::kPassed);
  const AreaRecord& second = stage.areas[1];
  EXPECT_EQ(second.left, 20.0);
  EXPECT_EQ(second.top, 10.0);
  EXPECT_EQ(second.outcome, AreaOutcome::kFailed);
  // A failed stage keeps its areas' pictures: the image at (20, 10) holds 120.
  EXPECT_EQ(second.picture.width, second.width);
  EXPECT_EQ(second.picture.height, second.height);
  EXPECT_EQ(second.picture.pixels.at(0), 120);

  ASSERT_EQ(stage.measurements.size(), 2u);
  EXPECT_EQ(stage.measurements[1].quantity, "X MTF");
  EXPECT_EQ(stage.measurements[1].area, 1);
  EXPECT_EQ(stage.measurements[1].value, second.width);
  EXPECT_FALSE(stage.measurements[1].passed);
  // Column 1 of the first area, across its rows, on the scan.
  ASSERT_EQ(stage.marks.size(), 1u);
  const MarkRecord& mark = stage.marks[0];
  EXPECT_EQ(mark.scan, 0);
  EXPECT_EQ(mark.label, "edge");
  EXPECT_EQ(mark.x0, 11.0);
  EXPECT_EQ(mark.x1, 11.0);
  EXPECT_EQ(mark.y0, 20.0);
  EXPECT_EQ(mark.y1, 24.0);
}

struct OutcomeCase {
  const char* name;
  std::string fixture;
  std::vector<AreaOutcome> outcomes;
};

class RunRecordOutcomes : public RunRecordTest, public ::testing::WithParamInterface<OutcomeCase> {};

constexpr AreaOutcome kPass = AreaOutcome::kPassed;
constexpr AreaOutcome kFail = AreaOutcome::kFailed;
constexpr AreaOutcome kNotRun = AreaOutcome::kNotRun;

TEST_P(RunRecordOutcomes, AreasFailByTheirValuesOrTheRecordsList) {
  WriteFindingsTest(GetParam().fixture);
  const RunRecord& run = RunFile();
  ASSERT_EQ(run.stages.size(), 2u);
  std::vector<AreaOutcome> outcomes;
  for (const AreaRecord& area : run.stages[1].areas) outcomes.push_back(area.outcome);
  EXPECT_EQ(outcomes, GetParam().outcomes);
  const bool passed = run.stages[1].status == DPF_PASSED;
  for (const AreaRecord& area : run.stages[1].areas) EXPECT_EQ(area.picture.pixels.empty(), passed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunRecordOutcomes,
    ::testing::Values(OutcomeCase{"Passing", "", {kPass, kPass}},
                      OutcomeCase{"FailedValue", "fail=0\n", {kFail, kPass}},
                      // Without values the list names the areas.
                      OutcomeCase{"ListedBySilentPlugin", "silent=1\nlisted=1\n", {kPass, kFail}},
                      // Beside values the list counts its own way; none failed,
                      // so the failed test failed on every area.
                      OutcomeCase{"ListedBesideValues", "listed=1\n", {kFail, kFail}},
                      OutcomeCase{"ListedOutsideTheAreas", "silent=1\nlisted=7\n", {kFail, kFail}},
                      // Values on the first area only: the test never reached the second.
                      OutcomeCase{"SecondNotReached", "measured=1\n", {kPass, kNotRun}},
                      OutcomeCase{"FailedBeforeTheSecond", "measured=1\nfail=0\n", {kFail, kNotRun}},
                      OutcomeCase{"FailedNamingNoAreaBeforeTheSecond", "measured=1\nlisted=1\n", {kFail, kNotRun}}),
    [](const auto& info) { return std::string(info.param.name); });

// An area that cannot be cut stops the run before the plug-in: no area was tested.
TEST_F(RunRecordTest, AreasOfATestThatNeverRanAreNotRun) {
  WriteTestFile("findings.cfg", "findings.dll",
                "numareas=2\n[TEST_AREA_1]\nelement=scanner_bed\narea=0.1 0.2 0.05 0.04\n"
                "[TEST_AREA_2]\nelement=scanner_bed\narea=0.35 0.25 0.1 0.1\n");
  const RunRecord& run = RunFile();
  EXPECT_EQ(run.result, MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
  ASSERT_EQ(run.stages.size(), 2u);
  const std::vector<AreaRecord>& areas = run.stages[1].areas;
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].outcome, AreaOutcome::kNotRun);
  EXPECT_EQ(areas[0].scan, 0);
  EXPECT_EQ(areas[0].left, 10.0);
  EXPECT_EQ(areas[1].outcome, AreaOutcome::kNotRun);
  EXPECT_EQ(areas[1].scan, -1);
  EXPECT_EQ(areas[1].label, "scanner_bed");
}

TEST_F(RunRecordTest, SavedAreasAreNamed) {
  WriteLoggerSettings("ON_FAIL");
  WriteFindingsTest("fail=1\n");
  const RunRecord& run = RunFile();
  const std::vector<AreaRecord>& areas = run.stages.at(1).areas;
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_TRUE(areas[1].savedImage.ends_with("\\findings_1.tif")) << areas[1].savedImage;
  EXPECT_TRUE(areas[0].savedImage.ends_with("\\findings_0.tif")) << areas[0].savedImage;
}

// Each bitmap of a scan item is a scan of its own, with the scanner's settings.
TEST_F(RunRecordTest, EveryBitmapOfAScanIsAScan) {
  WriteScript("two.txt", "Two", "ScanToMemory\nScanToMemory\n");
  ASSERT_EQ(ReadConfig("scan two.txt\n"), MR_OKAY);
  ASSERT_EQ(m_handler.Run("All", m_sink, m_errors), MR_OKAY);
  const RunRecord& run = m_handler.LastRun();
  ASSERT_EQ(run.scans.size(), 2u);
  EXPECT_EQ(run.scans[0].name, "Two 1");
  EXPECT_EQ(run.scans[1].name, "Two 2");
  EXPECT_EQ(run.scans[0].settings.at(1).second, "RGB, 8 bits per sample");
  EXPECT_EQ(run.scans[0].settings.at(3), (std::pair<std::string, std::string>{"Scanner model number", "14"}));
  // Byte i of the scan data holds 10 i.
  const std::vector<uint8_t>& pixels = run.scans[0].thumbnail.pixels;
  ASSERT_GE(pixels.size(), 3u);
  EXPECT_EQ(pixels[0], 0);
  EXPECT_EQ(pixels[1], 10);
  EXPECT_EQ(pixels[2], 20);
}

}  // namespace
