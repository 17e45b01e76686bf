// Whole runs of the shipped configuration: the build is installed into a
// fresh folder and run there on the virtual scanner, one process per device
// profile. Each row says what a user would see: which items pass, the exit
// code, the report blocks, the areas kept of failed tests and the picture
// of the colour patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "deploy/tests/installed_package.h"
#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One row of the table: a device profile and what its run shows.
struct Row {
  const char* name;
  const char* profile;    // a preset, or a file in this folder
  const char* arguments;  // after --batch --verbose
  int exitCode;
  std::vector<std::string> stages;  // the stage lines as they change, with their marks
  std::string verdict;              // the last line block; the wrong-model text when no run
  std::vector<std::string> items;   // "name, KIND, DPF_PASSED|DPF_FAILED" in run order
  std::vector<std::string> report;  // texts the results file holds, in order; none: no run
  std::vector<std::string> kept;    // area images kept of failed tests
  bool picture;                     // the colour patches were kept in ScanImg.tif
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const std::string kScanning = "[..] Scanning...";
const std::string kScanned = "[ok] Scanning completed successfully";
const std::string kLooking = "[..] Looking for the test image...";
const std::string kFound = "[ok] Test image found";
const std::string kNotFound = "[XX] The test image is not found !";
const std::string kMeasuring = "[..] Performing MTF test...";
const std::string kMtfPassed = "[ok] MTF test completed successfully";
const std::string kMtfFailed = "[XX] MTF test failed";
const std::string kColouring = "[..] Performing COLOR test...";
const std::string kColourPassed = "[ok] COLOR test completed successfully";

const std::string kPassed =
    "[ok] ZQ Scanner Diagnostics Test complete. \nThe scanner successfully passed all tests.";
const std::string kFailed =
    "[XX] One or more of the scanner tests have failed. \nPlease make sure the test image is in good "
    "\ncondition, replace the image on the scanner \nglass and rerun the scanner test.";
const std::string kWrongModel =
    "This program was not designed to work with the scanner model you are using.  If your scanner is "
    "not operating properly, consult your scanner documentation.  Click OK to close this program";

const std::string kScanItemPassed = "Top_High_Res, SCAN, DPF_PASSED";
const std::string kScanItemFailed = "Top_High_Res, SCAN, DPF_FAILED";
const std::string kReferenceItemPassed = "refernce, TEST, DPF_PASSED";
const std::string kReferenceItemFailed = "refernce, TEST, DPF_FAILED";
const std::string kMtfItemPassed = "mtf, TEST, DPF_PASSED";
const std::string kMtfItemFailed = "mtf, TEST, DPF_FAILED";
const std::string kColorItemPassed = "color, TEST, DPF_PASSED";

const std::vector<std::string> kAllStagesPass = {kScanning, kScanned, kLooking,    kFound,
                                                 kMeasuring, kMtfPassed, kColouring, kColourPassed};
const std::vector<std::string> kMtfStageFails = {kScanning, kScanned, kLooking,    kFound,
                                                 kMeasuring, kMtfFailed, kColouring, kColourPassed};
const std::vector<std::string> kTargetNotFound = {kScanning, kScanned, kLooking, kNotFound};
const std::vector<std::string> kAllItemsPass = {kScanItemPassed, kReferenceItemPassed, kMtfItemPassed,
                                                kColorItemPassed};
const std::vector<std::string> kMtfItemFails = {kScanItemPassed, kReferenceItemPassed, kMtfItemFailed,
                                                kColorItemPassed};
const std::vector<std::string> kPassingReport = {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tPASS"};
const std::vector<std::string> kMtfAreas = {"mtf_0.tif", "mtf_1.tif", "mtf_2.tif", "mtf_3.tif", "mtf_4.tif"};
// A run that stopped at its scan: the header and the final status alone.
const std::vector<std::string> kEmptyReport = {"SCANNER TEST"};

const Row kRows[] = {
    {"good", "good", "", 0, kAllStagesPass, kPassed, kAllItemsPass, kPassingReport, {}, true},
    // Laid 0.03 inch further left and 0.025 lower, a little askew: inside
    // the allowed range, and the later areas follow the target.
    {"laid_off", "laid_off.profile", "", 0, kAllStagesPass, kPassed, kAllItemsPass, kPassingReport, {}, true},
    {"shifted",
     "shifted",
     "",
     2,
     kTargetNotFound,
     kFailed,
     {kScanItemPassed, kReferenceItemFailed},
     {"[REFERNCE TEST]", "\t\tFAIL", "Error Code: 706, MR_REFER_XREF_OUT_OF_SPEC",
      "Error Code: 707, MR_REFER_YREF_OUT_OF_SPEC"},
     {"refernce_0.tif"},
     false},
    {"no_target",
     "no-target",
     "",
     2,
     kTargetNotFound,
     kFailed,
     {kScanItemPassed, kReferenceItemFailed},
     {"[REFERNCE TEST]", "\t\tFAIL", "Error Code: 10002, MR_EDGE_NOT_FOUND",
      "Error Code: 10002, MR_EDGE_NOT_FOUND"},
     {"refernce_0.tif"},
     false},
    {"blurred",
     "blurred",
     "",
     1,
     kMtfStageFails,
     kFailed,
     kMtfItemFails,
     {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tFAIL", "Error Code: 10500, MR_MTF_X_RED",
      "Error Code: 10501, MR_MTF_X_GREEN", "Error Code: 10502, MR_MTF_X_BLUE"},
     kMtfAreas,
     true},
    // Only red is soft: red fails its minimum and its balance against green.
    {"misconverged",
     "misconverged",
     "",
     1,
     kMtfStageFails,
     kFailed,
     kMtfItemFails,
     {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tFAIL", "Error Code: 10500, MR_MTF_X_RED",
      "Error Code: 10503, MR_MTF_X_RED_GREEN"},
     kMtfAreas,
     true},
    {"lid_open", "lid-open", "", 2, {kScanning}, kFailed, {kScanItemFailed}, kEmptyReport, {}, false},
    // Without a scanner the model reads as 0, which names no model of the list.
    {"absent", "absent", "", 3, {}, kWrongModel, {}, {}, {}, false},
    {"busy", "busy", "", 3, {}, kWrongModel, {}, {}, {}, false},
    {"io_error", "io-error", "", 3, {}, kWrongModel, {}, {}, {}, false},
    // Going on past the model check, the scan finds the scanner in use.
    {"busy_ignore_model", "busy", "--ignore-model", 2, {kScanning}, kFailed, {kScanItemFailed}, kEmptyReport,
     {}, false},
};

// Where the colour picture starts on the bed with the target in its place.
constexpr float kPictureLeft = 2.65f;
constexpr float kPictureTop = 1.5f;

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// The files of a folder by name, sorted; none when it does not exist.
std::vector<std::string> FileNames(const fs::path& folder, const std::string& extension) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<MBitmap> ReadTiff(const fs::path& path, float* x = nullptr, float* y = nullptr) {
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  MBitmap* image = nullptr;
  if (reader.Open() != MR_OKAY) return nullptr;
  MRESULT result = reader.Read(&image);
  if (x && y) reader.GetPosition(x, y);
  reader.Close();
  if (result != MR_OKAY) {
    delete image;
    return nullptr;
  }
  return std::unique_ptr<MBitmap>(image);
}

class InstalledRun : public InstalledPackageTest<Row> {
 protected:
  // The row's profile, a file of this folder when it has an extension.
  CommandResult Run(const Row& row) {
    std::string profile = row.profile;
    if (fs::path(profile).has_extension()) profile = (fs::path(SOURCE_DIR) / profile).string();
    return Scanvet(profile, std::string("--verbose ") + row.arguments);
  }
};

TEST_P(InstalledRun, ShowsWhatTheProfileDeserves) {
  const Row& row = GetParam();
  CommandResult run = Run(row);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;

  // The stage lines as they change, then the verdict; every item's outcome
  // among the status lines.
  std::vector<std::string> stages;
  std::vector<std::string> outcomes;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[")) stages.push_back(line);
    if (line.find("DPF_PASSED") != std::string::npos || line.find("DPF_FAILED") != std::string::npos)
      outcomes.push_back(line.substr(2, line.find(", ", line.find("DPF_")) - 2));
  }
  if (!stages.empty()) stages.pop_back();  // the verdict's first line
  EXPECT_EQ(stages, row.stages) << run.out;
  // After the verdict, the path of the run's page when there was a run.
  const std::string pageLine = "Run report: ";
  const size_t named = run.out.rfind(pageLine);
  const std::string output = named == std::string::npos ? run.out : run.out.substr(0, named);
  EXPECT_TRUE(output.ends_with(row.verdict + "\n")) << run.out;
  EXPECT_EQ(outcomes, row.items) << run.out;

  // A fresh installation reports every file it lists found with its size.
  const std::string files = ReadText(m_dist / "diag" / "filerpt.txt");
  EXPECT_NE(files.find("util\\testy.alf"), std::string::npos) << files;
  EXPECT_EQ(files.find("Not Found"), std::string::npos) << files;
  EXPECT_EQ(files.find("Incorrect Size"), std::string::npos) << files;

  // One results file: the header, the report blocks, the final status.
  const fs::path results = m_dist / "diag" / "Diag";
  std::vector<std::string> reports = FileNames(results, ".txt");
  EXPECT_EQ(FileNames(results, ".html").size(), reports.size()) << "a report page beside each results file";
  if (row.report.empty()) {
    EXPECT_TRUE(reports.empty()) << "no run, no results";
    EXPECT_EQ(named, std::string::npos) << run.out;
    return;
  }
  ASSERT_EQ(reports.size(), 1u);
  ASSERT_NE(named, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(named + pageLine.size()),
            fs::path(results / reports[0]).replace_extension(".html").string() + "\n");
  const std::string report = WithoutCarriageReturns(ReadText(results / reports[0]));
  EXPECT_EQ(report.rfind("SCANNER TEST\n\n", 0), 0u) << report;
  size_t from = 0;
  for (const std::string& text : row.report) {
    size_t at = report.find(text, from);
    ASSERT_NE(at, std::string::npos) << "no \"" << text << "\" in order in\n" << report;
    from = at + text.size();
  }
  const std::string bar = "\t=======================================================\n";
  const std::string verdict = row.exitCode == 0 ? "PASSED" : "FAILED";
  EXPECT_TRUE(report.ends_with(bar + "\tFINAL TEST STATUS FOR SCANNER  IS:  " + verdict + "\n" + bar))
      << report;

  // The report page beside the results file names the verdict and reads as
  // a whole page to an independent parser.
  const fs::path page = (results / reports[0]).replace_extension(".html");
  ASSERT_TRUE(fs::exists(page)) << page;
  CommandResult parsed = RunCommand(std::string(kPython) + " " + Quote(SOURCE_DIR "/check_report.py") + " " +
                                        Quote(page.string()) + " " + verdict,
                                    m_folder.Path());
  EXPECT_EQ(parsed.exitCode, 0) << parsed.out << parsed.err;
  // A real browser opens the page without a complaint; its screenshot stays
  // in the build folder for people to look at.
  const fs::path shot = fs::path(SCREENSHOT_DIR) / (std::string(row.name) + "_report.png");
  fs::create_directories(shot.parent_path());
  CommandResult browsed = RunCommand(std::string(kPython) + " " + Quote(BROWSER_SCREENSHOT) + " " +
                                         Quote(page.string()) + " " + Quote(shot.string()) + " 1280x3000",
                                     m_folder.Path());
  constexpr int kBrowserMissing = 77;
  if (browsed.exitCode != kBrowserMissing) {
    EXPECT_EQ(browsed.exitCode, 0) << browsed.err;
  }
  // The measured locations on the page, when the reference test measured them.
  const std::string html = ReadText(page);
  const bool located = report.find("\tX Location:") != std::string::npos;
  EXPECT_EQ(html.find("<td>X location</td>") != std::string::npos, located) << html;

  // One line of history with the run's verdict and its measured values.
  const std::string history = WithoutCarriageReturns(ReadText(results / "history.csv"));
  EXPECT_EQ(history.rfind("time,model,verdict", 0), 0u) << history;
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 2) << history;
  EXPECT_NE(history.find("," + verdict), std::string::npos) << history;
  EXPECT_EQ(history.find(",X location") != std::string::npos, located) << history;

  // The areas of a failed test, kept beside the report, readable.
  const fs::path kept = results / fs::path(reports[0]).stem();
  EXPECT_EQ(FileNames(kept, ".tif"), row.kept);
  for (const std::string& name : row.kept) EXPECT_TRUE(ReadTiff(kept / name)) << name;

  // The colour patches as an independent reader sees them, cut where the
  // reference test found the target.
  const fs::path picture = m_dist / "diag" / "ScanImg.tif";
  ASSERT_EQ(fs::exists(picture), row.picture);
  if (!row.picture) return;
  CommandResult pillow =
      RunCommand(std::string(kPython) + " " + Quote(SOURCE_DIR "/check_colour_patches.py") + " " +
                     Quote(picture.string()),
                 m_folder.Path());
  EXPECT_EQ(pillow.exitCode, 0) << pillow.out << pillow.err;
  float x = 0, y = 0;
  ASSERT_TRUE(ReadTiff(picture, &x, &y));
  const float xOffset = x - kPictureLeft;
  const float yOffset = y - kPictureTop;
  EXPECT_NE(report.find("\tX Location:\t\t"), std::string::npos);
  // The measured location is minus the offset the areas moved by.
  float xLocation = 0, yLocation = 0;
  std::sscanf(report.c_str() + report.find("\tX Location:\t\t"), "\tX Location:\t\t%f", &xLocation);
  std::sscanf(report.c_str() + report.find("\tY Location:\t\t"), "\tY Location:\t\t%f", &yLocation);
  const float pixel = 1.0f / 300.0f;
  EXPECT_NEAR(xOffset, -xLocation, pixel);
  EXPECT_NEAR(yOffset, -yLocation, pixel);
}

INSTANTIATE_TEST_SUITE_P(Rows, InstalledRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
