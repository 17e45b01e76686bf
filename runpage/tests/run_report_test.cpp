// The report page of a run: what it says of a passed and a failed run, and
// that outside texts cannot break out of their cells.
#include "runpage/detail/html_text.h"
#include "runpage/detail/run_history.h"
#include "runpage/detail/run_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/stop_cause.h"
#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

// One row of the escaping table: the raw text and the exact output expected for it.
struct EscapeCase {
  const char* text;
  const char* escaped;
};

// Adds nothing to the base; TEST_P needs a fixture type of its own to hang the rows on.
class EscapeHtmlTest : public ::testing::TestWithParam<EscapeCase> {};

// Compares the whole output, so a character left raw and one escaped without need both fail.
TEST_P(EscapeHtmlTest, WritesMarkupCharactersAsEntities) {
  EXPECT_EQ(EscapeHtml(GetParam().text), GetParam().escaped);
}

// The empty text stays empty, and an underscore is no markup character. The row with "&amp;" holds
// the rule that text is taken literally: its ampersand is escaped again, giving "&amp;amp;", so
// the browser shows the five characters that were put in.
INSTANTIATE_TEST_SUITE_P(Texts, EscapeHtmlTest,
                         ::testing::Values(EscapeCase{"", ""}, EscapeCase{"Top_High_Res", "Top_High_Res"},
                                           EscapeCase{"<script>", "&lt;script&gt;"},
                                           EscapeCase{"a&b", "a&amp;b"}, EscapeCase{"&amp;", "&amp;amp;"},
                                           EscapeCase{"\"x\"='y'", "&quot;x&quot;=&#39;y&#39;"}));

TEST(RunReportPath, PutsTheHtmlExtensionInPlaceOfTheResultsFiles) {
  // The second argument numbers the runs written to one results file. Number 1 adds no suffix, so
  // only the extension changes.
  EXPECT_EQ(RunReportPath("C:\\diag\\Diag\\L0001217.txt", 1), "C:\\diag\\Diag\\L0001217.html");
  // The name L000 has no extension, so ".html" is appended. Cutting at the last dot of the whole
  // path would give "/tmp/run.html" instead.
  EXPECT_EQ(RunReportPath("/tmp/run.d/L000", 1), "/tmp/run.d/L000.html") << "a dot in a folder name";
  // From the second run on, the number goes between the stem and the extension, so this page does
  // not replace that of run 1.
  EXPECT_EQ(RunReportPath("C:\\diag\\Diag\\L0001217.txt", 2), "C:\\diag\\Diag\\L0001217-2.html")
      << "a later run written to the same results file";
}

// Builds a stage in one expression for the tests below. Areas and measurements keep their
// defaults, so a test that needs them fills them in afterwards.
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

// The common starting point, which the other tests alter. The result is left at its default, which
// has to read as a passed run. Stage 0 is a scan and stage 1 a test; later tests rely on that
// order and on both names exactly as spelled here.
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
  // The search resumes one character after each hit, so overlapping matches would count too. For a
  // tag such as "<tr>", which cannot overlap itself, the result is the plain number of
  // occurrences.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(RunReportHtml, PassedRunNamesTheVerdictStagesScannerAndProgram) {
  const std::string page = RunReportHtml(PassedRun(), "1.0");
  EXPECT_NE(page.find("<h1 id=\"verdict\" class=\"passed\">PASSED</h1>"), std::string::npos) << page;
  // Pins the order of the cells in a stage row: name, kind, status, numeric code, code name, time.
  // The 3.25 seconds of the record appear with three decimals.
  EXPECT_NE(page.find("<td>Top_High_Res</td><td>SCAN</td><td class=\"passed\">passed</td><td>0</td>"
                      "<td>MR_OKAY</td><td class=\"time\">3.250 s</td>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<td>refernce</td><td>REQTEST</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>ZQ ColorDesk 313 Pro</dd>"), std::string::npos) << page;
  // Model number 13 has to be turned into both a product name and an identifier, as the record
  // holds only the number.
  EXPECT_NE(page.find("<dd>ZQ313 (model number 13)</dd>"), std::string::npos) << page;
  // Only the file name is shown, without the folders of the backslash path.
  EXPECT_NE(page.find("<dd>L0001217.txt</dd>"), std::string::npos) << page;
  EXPECT_NE(page.find("<dd>scanvet 1.0</dd>"), std::string::npos) << page;
  // One failed mark anywhere, in the verdict or in a stage row, would break this.
  EXPECT_EQ(page.find("class=\"failed\""), std::string::npos) << page;
  // Nothing to fetch and nothing to run.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);
}

TEST(RunReportHtml, FailedRunShowsEachStagesCodeAndEscapesOutsideTexts) {
  RunRecord run = PassedRun();
  // Model 0 stands for a scanner that was not recognised, so the page has to manage without an
  // identifier.
  run.model = 0;
  run.textFilePath = "/results/<b>&.txt";
  // The name carries all five characters that EscapeHtml replaces, and the two detail codes check
  // that a stage can list more than one cause.
  run.stages.push_back(Stage("mtf<i>\"&'", ITEM_TEST, DPF_FAILED, MR_FAILED_TEST, 1.0, {MR_MTF_X_RED, MR_MTF_X_GREEN}));
  run.result = MR_FAILED_TEST;
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("<h1 id=\"verdict\" class=\"failed\">FAILED</h1>"), std::string::npos) << page;
  // The stage's own code comes first, then each detail on a line of its own as number and name:
  // 10000 is followed by 10500 and 10501.
  EXPECT_NE(page.find("<td>mtf&lt;i&gt;&quot;&amp;&#39;</td><td>TEST</td><td class=\"failed\">failed</td>"
                      "<td>10000</td><td>MR_FAILED_TEST<br>10500, MR_MTF_X_RED<br>10501, MR_MTF_X_GREEN</td>"),
            std::string::npos)
      << page;
  // The file name is cut out of the path first and then escaped, so "<b>&.txt" arrives as text.
  EXPECT_NE(page.find("<dd>&lt;b&gt;&amp;.txt</dd>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<i>"), std::string::npos) << "an item name made no markup";
  EXPECT_NE(page.find("<dd>Unknown scaner model</dd>"), std::string::npos) << page;
  // With no identifier to print, the brackets stand alone instead of following a name such as
  // ZQ313.
  EXPECT_NE(page.find("<dd>(model number 0)</dd>"), std::string::npos) << page;
  // Two stages from PassedRun and the one added here, plus the heading row. This run has no
  // measurements, so no other table adds rows.
  EXPECT_EQ(Count(page, "<tr>"), 4u) << "a heading and three stages";
}

// One way for a run to stop. An empty file or key means that the error record names none.
struct StopCase {
  const char* name;
  MRESULT code;
  const char* file;
  const char* key;
};

class StoppedRun : public ::testing::TestWithParam<StopCase> {};

// A stopped run's page says what stopped it as the program does: the file
// and the key of the error record where it names them, then the code.
TEST_P(StoppedRun, GivesTheCauseLine) {
  const StopCase& c = GetParam();
  RunRecord run = PassedRun();
  // Drops the second stage, as a run that stops in its scan never reaches it. The remaining one is
  // then replaced by a failed scan.
  run.stages.resize(1);
  run.stages[0] = Stage("Top_High_Res", ITEM_SCAN, DPF_FAILED, c.code, 0.0);
  run.result = c.code;
  run.stopFile = c.file;
  run.stopKey = c.key;
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("class=\"failed\">FAILED</h1>"), std::string::npos) << page;
  // The wording comes from StopCause itself, so the page must agree with that function whatever it
  // says. Escaping is applied to the finished sentence, which matters for the file name with angle
  // brackets.
  EXPECT_NE(page.find("<p>The run stopped: " + EscapeHtml(StopCause(c.code, c.file, c.key)) + "</p>"), std::string::npos)
      << page;
}

// The three rows cover a code alone, a file with a key, and a file without one. The name of each
// row becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Causes, StoppedRun,
    ::testing::Values(StopCase{"CodeAlone", MR_NO_SCANNER, "", ""},
                      StopCase{"FileAndKey", MR_PARAM_OUT_OF_RANGE, "C:\\util\\mtf.cfg", "x_num"},
                      StopCase{"FileOnly", MR_FILE_NOT_FOUND, "C:\\util\\<testy>.alf", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Before anything else the page says which run it is: when, on which
// scanner, by which program.
TEST(RunReportHtml, TheTopNamesTheRunsTimeScannerAndProgram) {
  RunRecord run = PassedRun();
  run.start = 1797500000;
  const std::string page = RunReportHtml(run, "1.0");
  const size_t top = page.find("<p id=\"run\">");
  // An assertion that ends the test, because substr throws when its start is npos.
  ASSERT_NE(top, std::string::npos) << page;
  EXPECT_LT(top, page.find("<table id=\"stages\">"));
  // Cuts out just this paragraph. The scanner and program also appear further down the page, and a
  // match there must not count.
  const std::string line = page.substr(top, page.find("</p>", top) - top);
  // The expected time is produced by RunTimeText, so the check does not depend on how that
  // function words it.
  EXPECT_NE(line.find(RunTimeText(run.start)), std::string::npos) << line;
  EXPECT_NE(line.find("ZQ ColorDesk 313 Pro, ZQ313 (model number 13)"), std::string::npos) << line;
  EXPECT_NE(line.find("scanvet 1.0"), std::string::npos) << line;
}

// The image-save test judges nothing: its stage reads "picture kept", and a
// value the test did not measure says why in place of a verdict.
TEST(RunReportHtml, KeptPicturesAndSkippedValuesSayWhatHappened) {
  RunRecord run = PassedRun();
  StageRecord& keep = run.stages.emplace_back(Stage("color", ITEM_TEST, DPF_PASSED, MR_OKAY, 0.1));
  keep.areas.resize(1);
  keep.areas[0].label = "reference";
  // The stage status is still DPF_PASSED; the outcome of its area is what turns the cell into
  // "picture kept".
  keep.areas[0].outcome = AreaOutcome::kKept;
  // Adding a stage may move the earlier ones in memory, so keep must not be used from here on.
  StageRecord& mtf = run.stages.emplace_back(Stage("mtf", ITEM_TEST, DPF_FAILED, MR_FAILED_TEST, 0.1));
  // The measurements refer to areas by index, 0 to 2 here, so three must exist.
  mtf.areas.resize(3);
  // The fields run: name, unit, area, colour, value, lower limit, upper limit, passed, note. NAN
  // stands for a limit or value that does not exist. The third entry has a note, which takes the
  // verdict's place even though its passed flag is true.
  mtf.measurements = {{"Reference contrast", "levels of 255", 0, 1, 231.5, 150, NAN, true, ""},
                      {"X red/green", "", 1, -1, -0.3, -0.25, 0.25, false, ""},
                      {"Y MTF", "", 2, 1, NAN, 0.5, NAN, true, "not measured: the X set failed"}};
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("<td>color</td><td>TEST</td><td class=\"kept\">picture kept</td>"), std::string::npos) << page;
  // A stage without areas keeps its ordinary verdict.
  EXPECT_NE(page.find("<td>refernce</td><td>REQTEST</td><td class=\"passed\">passed</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"skipped\">not measured: the X set failed</td>"), std::string::npos) << page;
  // The record's short name "X red/green" is spelled out on the page as the formula behind the
  // value.
  EXPECT_NE(page.find("<td>X (red - green) / green</td>"), std::string::npos) << page;
  // Numbers get four decimals, and the missing upper limit leaves an empty cell, not "nan".
  EXPECT_NE(page.find("<td class=\"number\">231.5000</td><td class=\"number\">150.0000</td><td class=\"number\"></td>"
                      "<td>levels of 255</td>"),
            std::string::npos)
      << page;
}

// Each value a test measured stands beside its limits, and each scan with
// the settings it was taken with.
TEST(RunReportHtml, MeasuredValuesBesideTheirLimitsAndTheScansSettings) {
  RunRecord run = PassedRun();
  StageRecord& stage = run.stages[1];
  // Area 0 is left without a label, to show what the page prints in its place.
  stage.areas.resize(2);
  stage.areas[1].label = "x_bars_<2>";
  stage.measurements = {{"X location", "inch", 0, -1, -0.0125, -0.05, 0.05, true, ""},
                        {"X MTF", "", 1, 1, 0.4, 0.5, NAN, false, ""}};
  ScanRecord& scan = run.scans.emplace_back();
  scan.name = "Top_High_Res";
  scan.width = 300;
  scan.height = 870;
  scan.settings = {{"Resolution", "300 x 300 dpi"}};
  const std::string page = RunReportHtml(run, "1.0");
  EXPECT_NE(page.find("<h2>refernce: measured values</h2>"), std::string::npos) << page;
  // The unlabelled area 0 becomes "area 1", counted from one, and colour -1 leaves the colour cell
  // empty.
  EXPECT_NE(page.find("<tr><td>X location</td><td>area 1</td><td></td><td class=\"number\">-0.0125</td>"
                      "<td class=\"number\">-0.0500</td><td class=\"number\">0.0500</td><td>inch</td>"
                      "<td class=\"passed\">passed</td></tr>"),
            std::string::npos)
      << page;
  // Colour 1 reads "green", and the area's label is escaped. The value 0.4 lies below its lower
  // limit of 0.5, and the row is marked failed.
  EXPECT_NE(page.find("<tr><td>X MTF</td><td>x_bars_&lt;2&gt;</td><td>green</td><td class=\"number\">0.4000</td>"
                      "<td class=\"number\">0.5000</td><td class=\"number\"></td><td></td>"
                      "<td class=\"failed\">failed</td></tr>"),
            std::string::npos)
      << page;
  // The size is built from width and height and comes ahead of the recorded settings.
  EXPECT_NE(page.find("<dt>Size</dt><dd>300 x 870 pixels</dd>\n<dt>Resolution</dt><dd>300 x 300 dpi</dd>"),
            std::string::npos)
      << page;
}

TEST(WriteRunReport, WritesThePageBesideTheResultsFile) {
  TempFolder folder;
  RunRecord run = PassedRun();
  // The page's place follows from this path alone: run number 1 gives L0001217.html in the same
  // folder.
  run.textFilePath = folder / "L0001217.txt";
  ASSERT_TRUE(WriteRunReport(run, "1.0", 1));
  EXPECT_EQ(ReadText(folder.Path() / "L0001217.html"), RunReportHtml(run, SCANVET_VERSION));

  // Without a results file there is nowhere to put it.
  run.textFilePath.clear();
  EXPECT_FALSE(WriteRunReport(run, "1.0", 1));
  // The folders in this path do not exist, and the writer has to report that instead of creating
  // them.
  run.textFilePath = folder / "no/such/folder.txt";
  EXPECT_FALSE(WriteRunReport(run, "1.0", 1));
}

}  // namespace
