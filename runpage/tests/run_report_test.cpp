// The report page of a run: what it says of a passed and a failed run, and
// that outside texts cannot break out of their cells.
#include "runpage/detail/html_text.h"
#include "runpage/detail/run_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

struct EscapeCase {
  const char* text;
  const char* escaped;
};

class EscapeHtmlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeHtmlTest, WritesMarkupCharactersAsEntities) {
  EXPECT_EQ(EscapeHtml(GetParam().text), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(Texts, EscapeHtmlTest,
                         ::testing::Values(EscapeCase{"", ""}, EscapeCase{"Top_High_Res", "Top_High_Res"},
                                           EscapeCase{"<script>", "&lt;script&gt;"},
                                           EscapeCase{"a&b", "a&amp;b"}, EscapeCase{"&amp;", "&amp;amp;"},
                                           EscapeCase{"\"x\"='y'", "&quot;x&quot;=&#39;y&#39;"}));

TEST(RunReportPath, PutsTheHtmlExtensionInPlaceOfTheResultsFiles) {
  EXPECT_EQ(RunReportPath("C:\\diag\\Diag\\L0001217.txt"), "C:\\diag\\Diag\\L0001217.html");
  EXPECT_EQ(RunReportPath("/tmp/run.d/L000"), "/tmp/run.d/L000.html") << "a dot in a folder name";
}

StageRecord Stage(std::string name, ItemKind kind, ItemStatus status, MRESULT code, double seconds,
                  std::vector<MRESULT> details = {}) {
  StageRecord stage;
  stage.name = std::move(name);
  stage.kind = kind;
  stage.status = status;
  stage.code = code;
  stage.seconds = seconds;
  stage.details = std::move(details);
  return stage;
}

RunRecord PassedRun() {
  RunRecord run;
  run.model = 13;
  run.textFilePath = "C:\\diag\\Diag\\L0001217.txt";
  run.stages = {Stage("Top_High_Res", ITEM_SCAN, DPF_PASSED, MR_OKAY, 3.25),
                Stage("refernce", ITEM_REQTEST, DPF_PASSED, MR_OKAY, 0.5)};
  return run;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(RunReportHtml, PassedRunNamesTheVerdictStagesScannerAndProgram) {
  const std::string page = RunReportHtml(PassedRun(), "1.0");
  EXPECT_NE(page.find("<h1 id=\"verdict\" class=\"passed\">PASSED</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>Top_High_Res</td><td>SCAN</td><td class=\"passed\">passed</td><td>0</td>"
                      "<td>MR_OKAY</td><td class=\"time\">3.250 s</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td>refernce</td><td>REQTEST</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>ZQ ColorDesk 313 Pro</dd>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>ZQ313 (model number 13)</dd>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>L0001217.txt</dd>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>scanvet 1.0</dd>"), std::string::npos) << page;
  EXPECT_EQ(page.find("class=\"failed\""), std::string::npos) << page;
  // Nothing to fetch and nothing to run.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST(RunReportHtml, FailedRunShowsEachStagesCodeAndEscapesOutsideTexts) {
  RunRecord run = PassedRun();
  run.model = 0;
  run.textFilePath = "/results/<b>&.txt";
  run.stages.push_back(Stage("mtf<i>\"&'", ITEM_TEST, DPF_FAILED, MR_FAILED_TEST, 1.0, {MR_MTF_X_RED, MR_MTF_X_GREEN}));
  run.result = MR_FAILED_TEST;
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("<h1 id=\"verdict\" class=\"failed\">FAILED</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>mtf&lt;i&gt;&quot;&amp;&#39;</td><td>TEST</td><td class=\"failed\">failed</td>"
                      "<td>10000</td><td>MR_FAILED_TEST<br>10500, MR_MTF_X_RED<br>10501, MR_MTF_X_GREEN</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<dd>&lt;b&gt;&amp;.txt</dd>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<i>"), std::string::npos) << "an item name made no markup";
  EXPECT_NE(page.find("<dd>Unknown scaner model</dd>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>(model number 0)</dd>"), std::string::npos) << page;
  EXPECT_EQ(Count(page, "<tr>"), 4u) << "a heading and three stages";
}

TEST(RunReportHtml, StoppedRunGivesTheCodeThatStoppedIt) {
  RunRecord run = PassedRun();
  run.stages.resize(1);
  run.stages[0] = Stage("Top_High_Res", ITEM_SCAN, DPF_FAILED, MR_NO_SCANNER, 0.0);
  run.result = MR_NO_SCANNER;
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("class=\"failed\">FAILED</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("The run stopped: " + std::to_string(MR_NO_SCANNER) + ", " + MResultText(MR_NO_SCANNER)),
            std::string::npos)
      << page;
}

// Each value a test measured stands beside its limits, and each scan with
// the settings it was taken with.
TEST(RunReportHtml, MeasuredValuesBesideTheirLimitsAndTheScansSettings) {
  RunRecord run = PassedRun();
  StageRecord& stage = run.stages[1];
  stage.areas.resize(2);
  stage.areas[1].label = "x_bars_<2>";
  stage.measurements = {{"X location", "inch", 0, -1, -0.0125, -0.05, 0.05, true},
                        {"X MTF", "", 1, 1, 0.4, 0.5, NAN, false}};
  ScanRecord& scan = run.scans.emplace_back();
  scan.name = "Top_High_Res";
  scan.width = 300;
  scan.height = 870;
  scan.settings = {{"Resolution", "300 x 300 dpi"}};
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("<h2>refernce: measured values</h2>"), std::string::npos) << page;
  EXPECT_NE(page.find("<tr><td>X location</td><td>area 1</td><td></td><td class=\"number\">-0.0125</td>"
                      "<td class=\"number\">-0.0500</td><td class=\"number\">0.0500</td><td>inch</td>"
                      "<td class=\"passed\">passed</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr><td>X MTF</td><td>x_bars_&lt;2&gt;</td><td>green</td><td class=\"number\">0.4000</td>"
                      "<td class=\"number\">0.5000</td><td class=\"number\"></td><td></td>"
                      "<td class=\"failed\">failed</td></tr>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<dt>Size</dt><dd>300 x 870 pixels</dd>\n<dt>Resolution</dt><dd>300 x 300 dpi</dd>"),
            std::string::npos)
      << page;
}

TEST(WriteRunReport, WritesThePageBesideTheResultsFile) {
  TempFolder folder;
  RunRecord run = PassedRun();
  run.textFilePath = (folder.Path() / "L0001217.txt").string();
  ASSERT_TRUE(WriteRunReport(run, "1.0"));
  EXPECT_EQ(ReadText(folder.Path() / "L0001217.html"), RunReportHtml(run, SCANVET_VERSION));

  // Without a results file there is nowhere to put it.
  run.textFilePath.clear();
  EXPECT_FALSE(WriteRunReport(run, "1.0"));
  run.textFilePath = (folder.Path() / "no" / "such" / "folder.txt").string();
  EXPECT_FALSE(WriteRunReport(run, "1.0"));
}

}  // namespace
