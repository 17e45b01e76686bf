// The run's pictures as a browser shows them: the page loads in headless
// Chromium without a complaint, and on the screenshot the outlines sit on
// the grey patches of the thumbnail, in the colour of each area's outcome.
// The pages and screenshots stay in the build folder for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runpage/detail/report_pictures.h"
#include "runpage/tests/report_fixtures.h"
#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace report_test;

// Climbs from runpage/tests/report_browser_test.cpp through tests and runpage to the source root
// and then into testsupport, so moving this file to another depth breaks the path.
const fs::path kSupport = fs::path(__FILE__).parent_path().parent_path().parent_path() / "testsupport";
// Exit status of the screenshot script on which the test is skipped instead of failed; the script
// has to use the same number.
constexpr int kBrowserMissing = 77;

// The fragments in a bare page, as the run's page holds them.
std::string Page(const RunRecord& run) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Run pictures</title></head>\n"
      "<body style=\"margin:16px;background:#fff\">\n";
  for (size_t scan = 0; scan < run.scans.size(); ++scan) page += ScanFigure(run, static_cast<int>(scan));
  for (const StageRecord& stage : run.stages)
    page += OffsetChart(stage) + MtfChart(run, stage) + AreaPictures(stage);
  return page + TrendChart(run.history, run.stages) + "</body></html>\n";
}

struct Rgb {
  int r, g, b;
};

// Name uses these values as indexes into its table, so both lists must keep the same order.
enum class Seen { kGreen, kRed, kGrey, kBlue, kPatch, kBackground, kOther };

// The order of the checks matters. The patch is tested before plain grey, because a patch of grey
// 96 would satisfy both, while the outline's #8a8a8a (138) is more than 6 levels from each patch
// grey and falls through to grey. The passed outline #1a7f37 is 26, 127, 55: 127 exceeds both 26 +
// 40 and 55 + 40, so it reads as green.
Seen Classify(const Rgb& c, int patchGrey) {
  auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
  if (near(c.r, kBackground[0]) && near(c.g, kBackground[1]) && near(c.b, kBackground[2])) return Seen::kBackground;
  if (near(c.r, patchGrey) && near(c.g, patchGrey) && near(c.b, patchGrey)) return Seen::kPatch;
  if (c.g > c.r + 40 && c.g > c.b + 40) return Seen::kGreen;
  if (c.r > c.g + 60 && c.r > c.b + 60) return Seen::kRed;
  if (c.b > c.r + 60 && c.b > c.g + 20) return Seen::kBlue;
  if (std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12) return Seen::kGrey;
  return Seen::kOther;
}

const char* Name(Seen seen) {
  static const char* const kNames[] = {"green", "red", "grey", "blue", "patch", "background", "other"};
  return kNames[static_cast<int>(seen)];
}

struct Probe {
  int x, y;
  Seen expected;
  int patchGrey;
  std::string where;
};

// Each edge of the area's outline, and just inside and outside it.
void ProbeArea(const Patch& patch, AreaOutcome outcome, const std::string& name, std::vector<Probe>& probes) {
  const Seen outline = outcome == AreaOutcome::kPassed   ? Seen::kGreen
                       : outcome == AreaOutcome::kFailed ? Seen::kRed
                                                         : Seen::kGrey;
  const int right = patch.left + patch.width, bottom = patch.top + patch.height;
  const int midX = patch.left + patch.width * 3 / 4, midY = patch.top + patch.height / 2;
  probes.push_back({patch.left, midY, outline, patch.grey, name + " left edge"});
  probes.push_back({right, midY, outline, patch.grey, name + " right edge"});
  probes.push_back({midX, patch.top, outline, patch.grey, name + " top edge"});
  probes.push_back({midX, bottom, outline, patch.grey, name + " bottom edge"});
  // Five pixels clears the outline's stroke on either side. On the reference patch x = 45 also
  // lies between the outline at 40 and the mark's left edge at 50.
  probes.push_back({patch.left + 5, midY, Seen::kPatch, patch.grey, name + " inside"});
  probes.push_back({right - 5, midY, Seen::kPatch, patch.grey, name + " inside"});
  probes.push_back({patch.left - 5, midY, Seen::kBackground, patch.grey, name + " outside"});
  probes.push_back({right + 5, midY, Seen::kBackground, patch.grey, name + " outside"});
}

struct PageCase {
  // Also the name of the page, the screenshot and the test case, so it must be unique and made of
  // letters, digits or underscores.
  const char* name;
  bool referencePassed;
  bool mtfPassed;
};

std::ostream& operator<<(std::ostream& out, const PageCase& c) { return out << c.name; }

class ReportBrowserTest : public ::testing::TestWithParam<PageCase> {
 protected:
  TempFolder m_folder;
};

TEST_P(ReportBrowserTest, PageLoadsCleanlyAndTheOutlinesSitOnTheAreas) {
  const PageCase& c = GetParam();
  const RunRecord run = SampleRun(c.referencePassed, c.mtfPassed);
  const fs::path artefacts = REPORT_SCREENSHOTS;
  fs::create_directories(artefacts);
  const fs::path page = artefacts / (std::string(c.name) + ".html");
  const fs::path shot = artefacts / (std::string(c.name) + ".png");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // page before the browser opens it.
  std::ofstream(page, std::ios::binary) << Page(run);
  // Without this a screenshot left by an earlier run would satisfy the exists check below.
  fs::remove(shot);

  const CommandResult browsed = RunCommand(std::string(kPython) + " " + Quote((kSupport / "browser_screenshot.py").string()) +
                                               " " + Quote(page.string()) + " " + Quote(shot.string()) + " 1280x2200",
                                           m_folder.Path());
  if (browsed.exitCode == kBrowserMissing) GTEST_SKIP() << browsed.err;
  ASSERT_EQ(browsed.exitCode, 0) << browsed.err;
  ASSERT_TRUE(fs::exists(shot));
  // Checked after the screenshot, so a machine without Pillow still tests that the page loads.
  if (const std::string why = PillowMissing(m_folder.Path()); !why.empty()) GTEST_SKIP() << why;

  std::vector<Probe> probes;
  ProbeArea(kReferencePatch, run.stages[0].areas[0].outcome, "reference area", probes);
  for (int a = 0; a < 2; ++a)
    ProbeArea(kMtfPatches[a], run.stages[1].areas[a].outcome, "MTF area " + std::to_string(a), probes);
  // On the mark's left edge, drawn 10 thumbnail pixels inside the area.
  probes.push_back({kReferencePatch.left + 10, kReferencePatch.top + 40, Seen::kBlue, kReferencePatch.grey,
                    "reference mark's left edge"});

  std::string command = std::string(kPython) + " " + Quote((kSupport / "pixel_probe.py").string()) + " " +
                        Quote(shot.string()) + " " + std::to_string(kBackground[0]) + "," +
                        std::to_string(kBackground[1]) + "," + std::to_string(kBackground[2]);
  // The script's answers are matched to the probes by position, so the points go out in the order
  // in which they are read back.
  for (const Probe& probe : probes) command += " " + std::to_string(probe.x) + "," + std::to_string(probe.y);
  const CommandResult probed = RunCommand(command, m_folder.Path());
  ASSERT_EQ(probed.exitCode, 0) << probed.err;

  std::istringstream lines(probed.out);
  std::string word;
  int originX = 0, originY = 0;
  lines >> word >> originX >> originY;
  ASSERT_EQ(word, "origin") << probed.out;
  for (const Probe& probe : probes) {
    std::string at;
    Rgb colour{};
    lines >> at >> colour.r >> colour.g >> colour.b;
    // Output with too few lines ends the test here; otherwise a missing colour would be classified
    // as 0, 0, 0.
    ASSERT_TRUE(lines) << probed.out;
    // Comparing names makes a failure readable, and the std::string on one side makes it a
    // comparison of text, not of pointers.
    EXPECT_EQ(Name(Classify(colour, probe.patchGrey)), std::string(Name(probe.expected)))
        << probe.where << " at thumbnail pixel " << at << ", screenshot " << originX + probe.x << ","
        << originY + probe.y << ": " << colour.r << " " << colour.g << " " << colour.b;
  }
}

// Blurred gives a red first MTF area and a grey second one that was not run; shifted turns the
// reference outline red.
INSTANTIATE_TEST_SUITE_P(Runs, ReportBrowserTest,
                         ::testing::Values(PageCase{"passed", true, true}, PageCase{"blurred", true, false},
                                           PageCase{"shifted", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
