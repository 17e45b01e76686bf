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
  const char* profile;  // a preset, or a file in this folder
  int exitCode;
  std::vector<std::string> items;  // "name, KIND, DPF_PASSED|DPF_FAILED" in run order
  std::vector<std::string> report;  // texts the results file holds, in order
  std::vector<std::string> kept;    // area images kept of failed tests
  bool picture;                     // the colour patches were kept in ScanImg.tif
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const std::string kScanPassed = "Top_High_Res, SCAN, DPF_PASSED";
const std::string kScanFailed = "Top_High_Res, SCAN, DPF_FAILED";
const std::string kReferencePassed = "refernce, TEST, DPF_PASSED";
const std::string kReferenceFailed = "refernce, TEST, DPF_FAILED";
const std::string kMtfPassed = "mtf, TEST, DPF_PASSED";
const std::string kMtfFailed = "mtf, TEST, DPF_FAILED";
const std::string kColorPassed = "color, TEST, DPF_PASSED";

const std::vector<std::string> kAllPass = {kScanPassed, kReferencePassed, kMtfPassed, kColorPassed};
const std::vector<std::string> kPassingReport = {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tPASS"};
const std::vector<std::string> kMtfAreas = {"mtf_0.tif", "mtf_1.tif", "mtf_2.tif", "mtf_3.tif", "mtf_4.tif"};

const Row kRows[] = {
    {"good", "good", 0, kAllPass, kPassingReport, {}, true},
    // Laid 0.03 inch further left and 0.025 lower, a little askew: inside
    // the allowed range, and the later areas follow the target.
    {"laid_off", "laid_off.profile", 0, kAllPass, kPassingReport, {}, true},
    {"shifted",
     "shifted",
     2,
     {kScanPassed, kReferenceFailed},
     {"[REFERNCE TEST]", "\t\tFAIL", "Error Code: 706, MR_REFER_XREF_OUT_OF_SPEC",
      "Error Code: 707, MR_REFER_YREF_OUT_OF_SPEC"},
     {"refernce_0.tif"},
     false},
    {"no_target",
     "no-target",
     2,
     {kScanPassed, kReferenceFailed},
     {"[REFERNCE TEST]", "\t\tFAIL", "Error Code: 10002, MR_EDGE_NOT_FOUND",
      "Error Code: 10002, MR_EDGE_NOT_FOUND"},
     {"refernce_0.tif"},
     false},
    {"blurred",
     "blurred",
     1,
     {kScanPassed, kReferencePassed, kMtfFailed, kColorPassed},
     {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tFAIL", "Error Code: 10500, MR_MTF_X_RED",
      "Error Code: 10501, MR_MTF_X_GREEN", "Error Code: 10502, MR_MTF_X_BLUE"},
     kMtfAreas,
     true},
    // Only red is soft: red fails its minimum and its balance against green.
    {"misconverged",
     "misconverged",
     1,
     {kScanPassed, kReferencePassed, kMtfFailed, kColorPassed},
     {"[REFERNCE TEST]", "\t\tPASS", "[MTF_TEST]", "\tFAIL", "Error Code: 10500, MR_MTF_X_RED",
      "Error Code: 10503, MR_MTF_X_RED_GREEN"},
     kMtfAreas,
     true},
    {"lid_open", "lid-open", 2, {kScanFailed}, {}, {}, false},
    {"busy", "busy", 2, {kScanFailed}, {}, {}, false},
    {"absent", "absent", 2, {kScanFailed}, {}, {}, false},
    {"io_error", "io-error", 2, {kScanFailed}, {}, {}, false},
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

class InstalledRun : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    m_dist = m_folder.Path() / "dist";
    CommandResult install = RunCommand(
        Quote(CMAKE_COMMAND) + " --install " + Quote(BUILD_DIR) + " --prefix " + Quote(m_dist.string()),
        m_folder.Path());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  }

  // Runs the installed program in its folder with the row's profile.
  CommandResult Run(const Row& row) {
    std::string profile = row.profile;
    if (fs::path(profile).has_extension()) profile = (fs::path(SOURCE_DIR) / profile).string();
    return RunCommand("cd " + Quote(m_dist.string()) + " && ZQSCAN_PROFILE=" + Quote(profile) + " " +
                          RUN_COMMAND,
                      m_folder.Path());
  }

  TempFolder m_folder;
  fs::path m_dist;
};

TEST_P(InstalledRun, ShowsWhatTheProfileDeserves) {
  const Row& row = GetParam();
  CommandResult run = Run(row);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;

  // Every item's outcome, in run order; the running lines in between.
  std::vector<std::string> outcomes;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("DPF_PASSED") != std::string::npos || line.find("DPF_FAILED") != std::string::npos)
      outcomes.push_back(line.substr(0, line.find(", ", line.find("DPF_"))));
  EXPECT_EQ(outcomes, row.items) << run.out;

  // One results file: the header, the report blocks, the final status.
  const fs::path results = m_dist / "diag" / "Diag";
  std::vector<std::string> reports = FileNames(results, ".txt");
  ASSERT_EQ(reports.size(), 1u);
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
      RunCommand("/usr/bin/python3 " + Quote(SOURCE_DIR "/check_colour_patches.py") + " " +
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
