/*
 * Runs whole item lists through the handler's Run and compares the calls a recording sink
 * receives, as texts in order, with the expected sequence. A run opens the result file, writes the
 * header, reports each item as running and then as ended with a progress step, and closes with the
 * final result. Codes below MR_FAILED_TEST stop the run, while measured failures are counted and
 * let it go on. The tests also check the text file, the bitmaps left behind, the record of the
 * last run, how a name selects items and how result files are named. Bitmaps and the run record
 * live in the handler and outlast a run.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "handler_fixture.h"
#include "plugin_api/result_logger.h"
#include "testhandler/run_names.h"

namespace {

using Names = std::vector<std::string>;

// Writes down everything the run reports, one text per call.
class RecordingSink : public StatusSink {
 public:
  // WriteLine adds a line end of its own and turns \n into \r\n, so this text appears in the file
  // as "SCANNER TEST\r\n\r\n".
  MRESULT WriteHeader(ResultLogger* logger, std::time_t) override {
    events.push_back("header");
    return logger->WriteLine("SCANNER TEST\n");
  }
  MRESULT ReportStatus(const char* name, ItemKind kind, ItemStatus status,
                       const ErrorInfo& errors) override {
    // The status is used as an index, so the words must stand in the order of the ItemStatus
    // values.
    static const char* const kWords[] = {"PASSED", "FAILED", "RUNNING", "ABORTED"};
    std::string event = std::string(name) + " " + std::to_string(kind) + " " + kWords[status];
    // A code of zero is left out. A failure with code 10000 and one detail 11050 reads "color 1
    // FAILED code 10000 #11050", where the 1 is the item's kind.
    if (errors.code) event += " code " + std::to_string(errors.code);
    for (int i = 0; i < errors.codeCount; ++i) event += " #" + std::to_string(errors.codes[i]);
    events.push_back(event);
    // The abort is asked for from inside a report, as a user would do it in the middle of a run.
    // The default of -1 matches no status, so other tests are never aborted.
    if (status == abortAt) RequestAbort();
    return MR_OKAY;
  }
  MRESULT ReportProgress(int32_t percent) override {
    events.push_back("progress " + std::to_string(percent));
    return MR_OKAY;
  }
  MRESULT ReportFinal(std::time_t, MRESULT result) override {
    events.push_back("final " + std::to_string(result));
    return MR_OKAY;
  }

  // Events pile up over several runs; a test that wants to see one run alone has to clear them
  // first.
  Names events;
  int abortAt = -1;  // the status whose report asks to abort
};

class RunTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    InstallPlugin("returns_code", "code.dll");
    InstallPlugin("writes_record", "record.dll");
    InstallPlugin("reports_pixels", "pixels.dll");
    WriteScript("top.txt", "Top_High_Res", "ScanToMemory\n");
  }

  // A test item file "<name>.cfg" whose RunTest returns `result`.
  void WriteCodeTest(const std::string& name, MRESULT result) {
    // A result of 10000 or more acts as a measured failure and a smaller nonzero one as an error
    // that stops the run.
    WriteTestFile(name + ".cfg", "code.dll", "[FIXTURE]\nresult=" + std::to_string(result) + "\n");
  }

  MRESULT Run(const char* which = "All") { return m_handler.Run(which, m_sink, m_errors); }

  OneViewScanner m_scanner;
  RecordingSink m_sink;
};

constexpr const char* kPassedStatus = "\tFINAL TEST STATUS FOR SCANNER  IS:  PASSED\r\n";
constexpr const char* kFailedStatus = "\tFINAL TEST STATUS FOR SCANNER  IS:  FAILED\r\n";
constexpr const char* kEquals = "\t=======================================================\r\n";

TEST_F(RunTest, MeasuredFailureLetsTheRunGoOn) {
  WriteCodeTest("b", 10001);
  WriteCodeTest("c", MR_OKAY);
  ASSERT_EQ(ReadConfig("scan top.txt\ntest b.cfg\ntest c.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_FAILED_TEST);
  // The step is a whole number, 100 / 3 = 33, and is multiplied by the items done, so three items
  // reach 99 before the closing 100. The test's own code 10001 is not passed on: the run ends with
  // the general 10000.
  EXPECT_EQ(m_sink.events,
            (Names{"header", "Top_High_Res 2 RUNNING", "Top_High_Res 2 PASSED", "progress 33",
                   "b 1 RUNNING", "b 1 FAILED", "progress 66", "c 1 RUNNING", "c 1 PASSED",
                   "progress 99", "progress 100", "final 10000"}));
  EXPECT_EQ(ResultsText(), std::string("SCANNER TEST\r\n\r\n") + kEquals + kFailedStatus + kEquals);
  EXPECT_EQ(m_errors.code, MR_OKAY);  // the last item's record
}

// 214 lies below MR_FAILED_TEST, so mtf is not started and neither the item's progress step nor
// the closing 100 is reported. The returned code is also entered in the error record, which gives
// "code 214 #214". The final status is still written to the file.
TEST_F(RunTest, ErrorCodeStopsTheRun) {
  WriteCodeTest("refernce", MR_REFERENCE_TEST_FAILED);
  WriteCodeTest("mtf", MR_OKAY);
  ASSERT_EQ(ReadConfig("scan top.txt\ntest refernce.cfg\ntest mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_REFERENCE_TEST_FAILED);
  EXPECT_EQ(m_sink.events,
            (Names{"header", "Top_High_Res 2 RUNNING", "Top_High_Res 2 PASSED", "progress 33",
                   "refernce 1 RUNNING", "refernce 1 FAILED code 214 #214", "final 214"}));
  EXPECT_EQ(m_errors.codeCount, 1);
  EXPECT_EQ(m_errors.codes[0], MR_REFERENCE_TEST_FAILED);
  EXPECT_NE(ResultsText().find(kFailedStatus), std::string::npos);
}

// Runs of one minute share their text file: a run that stops adds to what an
// earlier run wrote there. Files of this minute and the next stand ready, so
// that the run finds one whichever minute it starts in.
TEST_F(RunTest, StoppedRunKeepsAnEarlierRunsResults) {
  WriteCodeTest("refernce", MR_REFERENCE_TEST_FAILED);
  ASSERT_EQ(ReadConfig("scan top.txt\ntest refernce.cfg\n"), MR_OKAY);
  // The sink has no identification here, so the run builds its file name from the empty text just
  // as the call to RunFileName below does.
  const std::time_t now = std::time(nullptr);
  const std::string earlier = "EARLIER RUN\r\n";
  std::vector<std::string> files;
  for (std::time_t minute : {now, now + 60}) {
    files.push_back("results/Diag/" + RunFileName("", minute) + ".txt");
    m_c.Write(files.back(), earlier);
  }
  EXPECT_EQ(Run(), MR_REFERENCE_TEST_FAILED);
  // Exactly one of the two files may grow. Both must still begin with the earlier text, which
  // would be lost if the run opened its file afresh.
  size_t grown = 0;
  for (const std::string& file : files) {
    const std::string text = m_c.Read(file);
    EXPECT_EQ(text.substr(0, earlier.size()), earlier) << file;
    if (text.size() > earlier.size()) ++grown;
  }
  EXPECT_EQ(grown, 1u);
  EXPECT_NE(ResultsText().find(kFailedStatus), std::string::npos);
}

// The plug-in returns MR_OKAY and reports the failure in its record alone; the run must still end
// as failed. Progress 100 comes twice, once for the single item and once for the end of the run.
TEST_F(RunTest, FailureInTheRecordAloneIsCounted) {
  WriteTestFile("color.cfg", "record.dll", "[FIXTURE]\ncode=10000\ndetail=11050\n");
  ASSERT_EQ(ReadConfig("test color.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_FAILED_TEST);
  EXPECT_EQ(m_sink.events, (Names{"header", "color 1 RUNNING", "color 1 FAILED code 10000 #11050",
                                  "progress 100", "progress 100", "final 10000"}));
  // The record is cleared before each item and after a counted failure.
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_EQ(m_errors.codeCount, 0);
}

// Each ended item as its sink heard of it, with the code that ended it,
// kept for the report page.
TEST_F(RunTest, LastRunKeepsEachStageWithItsCode) {
  // The list holds a scan, a measured failure, a stopping error and a test that is never reached,
  // so three of the four items leave a stage.
  WriteTestFile("color.cfg", "record.dll", "[FIXTURE]\ncode=10000\ndetail=11050\n");
  WriteCodeTest("refernce", MR_REFERENCE_TEST_FAILED);
  WriteCodeTest("mtf", MR_OKAY);
  ASSERT_EQ(ReadConfig("scan top.txt\ntest color.cfg\ntest refernce.cfg\ntest mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_REFERENCE_TEST_FAILED);
  // This reference is read before the next run starts, because that run replaces the content of
  // the record.
  const RunRecord& run = m_handler.LastRun();
  EXPECT_EQ(run.result, MR_REFERENCE_TEST_FAILED);
  ASSERT_EQ(run.stages.size(), 3u) << "mtf never ran";
  EXPECT_EQ(run.stages[0].name, "Top_High_Res");
  EXPECT_EQ(run.stages[0].kind, ITEM_SCAN);
  EXPECT_EQ(run.stages[0].status, DPF_PASSED);
  EXPECT_EQ(run.stages[0].code, MR_OKAY);
  EXPECT_EQ(run.stages[1].status, DPF_FAILED);
  EXPECT_EQ(run.stages[1].code, MR_FAILED_TEST);
  EXPECT_EQ(run.stages[1].details, std::vector<MRESULT>{11050});
  EXPECT_EQ(run.stages[2].name, "refernce");
  EXPECT_EQ(run.stages[2].code, MR_REFERENCE_TEST_FAILED);
  for (const StageRecord& stage : run.stages) EXPECT_GE(stage.seconds, 0.0);
  EXPECT_TRUE(run.textFilePath.ends_with(".txt")) << run.textFilePath;

  // The next run starts a fresh record.
  ASSERT_EQ(ReadConfig(""), MR_OKAY);
  EXPECT_EQ(Run(), MR_OKAY);
  EXPECT_TRUE(m_handler.LastRun().stages.empty());
  EXPECT_EQ(m_handler.LastRun().result, MR_OKAY);
}

// With no items there are no status reports and just the closing progress, and the run counts as
// passed.
TEST_F(RunTest, EmptyListReportsOnlyTheEnd) {
  ASSERT_EQ(ReadConfig(""), MR_OKAY);
  EXPECT_EQ(Run(), MR_OKAY);
  EXPECT_EQ(m_sink.events, (Names{"header", "progress 100", "final 0"}));
  EXPECT_EQ(ResultsText(), std::string("SCANNER TEST\r\n\r\n") + kEquals + kPassedStatus + kEquals);
}

// Both files give an item named mtf, and items are looked up by name, so the first is found both
// times. The second sets no result and would pass, which is why two failures prove that it was not
// the one called.
TEST_F(RunTest, SameNameRunsTheFirstItemTwice) {
  WriteCodeTest("mtf", 10500);
  std::filesystem::create_directories(CFolder() / "other");
  m_c.Write("other/mtf.cfg", "dll_name=code.dll\n");
  ASSERT_EQ(ReadConfig("test mtf.cfg\nparams \\other\\\ntest mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_FAILED_TEST);
  EXPECT_EQ(m_sink.events, (Names{"header", "mtf 1 RUNNING", "mtf 1 FAILED", "progress 50",
                                  "mtf 1 RUNNING", "mtf 1 FAILED", "progress 100", "progress 100",
                                  "final 10000"}));
}

// The request arrives with the report that a has passed. The item's progress step still follows,
// then the run ends with 101 before b starts. The file says FAILED although no test failed.
TEST_F(RunTest, AbortStopsAfterTheItem) {
  WriteCodeTest("a", MR_OKAY);
  WriteCodeTest("b", MR_OKAY);
  ASSERT_EQ(ReadConfig("test a.cfg\ntest b.cfg\n"), MR_OKAY);
  m_sink.abortAt = DPF_PASSED;
  EXPECT_EQ(Run(), MR_USER_CANCELED);
  EXPECT_EQ(m_sink.events,
            (Names{"header", "a 1 RUNNING", "a 1 PASSED", "progress 50", "final 101"}));
  EXPECT_NE(ResultsText().find(kFailedStatus), std::string::npos);
}

TEST_F(RunTest, ResultFileThatCannotBeOpenedRunsNothing) {
  // Both folders lie below C:\none, which the test does not make, so opening the text file fails.
  // That happens before the header is written, which leaves the final report as the single event.
  m_c.Write("util/logger.ini",
            "[LOGGER_SECTION]\ndatabase_source_name=db\nresults_dir=C:\\none\\r\n"
            "db_local_path=C:\\db\ntext_local_path=C:\\none\\l\ndatabase_logon=op\n"
            "database_password=pw\nsave_to_database=FALSE\nsave_to_textfile=TRUE\n"
            "save_tiffs=NEVER\nsave_intermediate=NEVER\n");
  WriteCodeTest("a", MR_OKAY);
  ASSERT_EQ(ReadConfig("test a.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_NO_DIRECTORY);
  EXPECT_EQ(m_sink.events, Names{"final 109"});
}

// ReadConfig is left out on purpose. The sink still gets its final report, so a caller waiting for
// the end of the run is not left hanging.
TEST_F(RunTest, RunWithoutConfigurationRunsNothing) {
  EXPECT_EQ(Run(), MR_LOGIC_ERROR);
  EXPECT_EQ(m_sink.events, Names{"final 103"});
}

TEST_F(RunTest, ImageFileFeedsTheTests) {
  WriteImage("grey.tif", 40, 30);
  WriteTestFile("pixels.cfg", "pixels.dll",
                "numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\narea=0.1 0.2 0.05 0.01\n");
  ASSERT_EQ(ReadConfig("file grey.tif\ntest pixels.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_OKAY);
  // The area starts at pixel (10, 20), where the image holds 10 + 10 * 20 = 210. At 100 dpi, 0.05
  // x 0.01 inch is five pixels in one row.
  EXPECT_NE(ResultsText().find("area 0: 5x1 type 0 bits 8: 210 211 212 213 214\r\n"),
            std::string::npos);
  EXPECT_EQ(m_handler.Areas().Count(), 1);
}

// A single test runs without image items: it finds the bitmaps of the run before.
TEST_F(RunTest, NextRunStartsWithTheBitmapsOfTheLast) {
  WriteImage("grey.tif", 40, 30);
  WriteTestFile("pixels.cfg", "pixels.dll",
                "numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\narea=0 0 0.05 0.05\n");
  ASSERT_EQ(ReadConfig("file grey.tif\ntest pixels.cfg\n"), MR_OKAY);
  // Naming a test does not bring in the image file listed before it, unlike a scan. The first
  // attempt therefore finds no bitmap, and the same call succeeds once a full run has loaded one.
  EXPECT_EQ(m_handler.Run("pixels", m_sink, m_errors), MR_BITMAP_REQUIRED_BEFORE_TEST);
  EXPECT_EQ(Run(), MR_OKAY);
  m_sink.events.clear();
  EXPECT_EQ(m_handler.Run("pixels", m_sink, m_errors), MR_OKAY);
  EXPECT_EQ(m_sink.events, (Names{"header", "pixels 1 RUNNING", "pixels 1 PASSED", "progress 100",
                                  "progress 100", "final 0"}));
}

TEST_F(RunTest, UnreadableImageFileStopsTheRun) {
  m_c.Write("util/bad.tif", "not a TIFF file");
  WriteCodeTest("a", MR_OKAY);
  // A bitmap is in place beforehand, so that the count of zero at the end shows that the failed
  // load dropped it.
  SetCurrentImage(4, 4);
  ASSERT_EQ(ReadConfig("file bad.tif\ntest a.cfg\n"), MR_OKAY);
  MRESULT result = Run();
  EXPECT_NE(result, MR_OKAY);
  // The exact code is left to the TIFF reader. What matters is that it is an error below
  // MR_FAILED_TEST, the range that stops a run.
  EXPECT_LT(result, MR_FAILED_TEST);
  const std::string code = std::to_string(result);
  EXPECT_EQ(m_sink.events, (Names{"header", "bad 3 RUNNING", "bad 3 FAILED code " + code + " #" + code,
                                  "final " + code}));
  EXPECT_EQ(m_handler.Areas().Count(), 0);  // the earlier bitmaps are gone
  EXPECT_STREQ(m_errors.file, "C:\\util\\bad.tif");
}

// The ninth ScanToMemory is not started, as there is no slot left for its bitmap, yet the run does
// not count this as a failure.
TEST_F(RunTest, ScanFillsAtMostEightSlots) {
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "ScanToMemory\n";
  WriteScript("nine.txt", "Nine", nine);
  WriteTestFile("pixels.cfg", "pixels.dll",
                "numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\narea=0 0 0.01 0.01\n");
  ASSERT_EQ(ReadConfig("scan nine.txt\ntest pixels.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_OKAY);
  EXPECT_EQ(m_scanner.scansStarted, 8);
  EXPECT_EQ(m_handler.Areas().Count(), 8);
  // The red samples of the first scan line: bytes 0 and 3.
  EXPECT_NE(ResultsText().find("area 0: 2x2 type 1 bits 8: 0 30\r\n"), std::string::npos);
}

TEST_F(RunTest, FailedScanStopsTheRun) {
  // One byte less than the scanner should deliver makes the scan fail.
  m_scanner.scanData.pop_back();
  WriteCodeTest("a", MR_OKAY);
  // This earlier bitmap must be gone afterwards, so that a later test cannot measure an old image
  // in place of the failed scan.
  SetCurrentImage(4, 4);
  ASSERT_EQ(ReadConfig("scan top.txt\ntest a.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run(), MR_SCAN_FAILED);
  // The stage's report already carries the code that stops the run.
  EXPECT_EQ(m_sink.events, (Names{"header", "Top_High_Res 2 RUNNING",
                                  "Top_High_Res 2 FAILED code 307 #307", "final 307"}));
  EXPECT_EQ(m_handler.Areas().Count(), 0);
}

// Asking for c brings in the scan before it and the required test a, but not the ordinary test b.
// The items keep the order of the configuration, whichever of them was named.
TEST_F(RunTest, NamedTestRunsWithItsScanAndRequiredTests) {
  WriteCodeTest("a", MR_OKAY);
  WriteCodeTest("b", MR_OKAY);
  WriteCodeTest("c", MR_OKAY);
  ASSERT_EQ(ReadConfig("reqtest a.cfg\ntest b.cfg\nscan top.txt\ntest c.cfg\n"), MR_OKAY);
  EXPECT_EQ(Run("c"), MR_OKAY);
  EXPECT_EQ(m_sink.events,
            (Names{"header", "a 4 RUNNING", "a 4 PASSED", "progress 33", "Top_High_Res 2 RUNNING",
                   "Top_High_Res 2 PASSED", "progress 66", "c 1 RUNNING", "c 1 PASSED", "progress 99",
                   "progress 100", "final 0"}));
}

struct ListCase {
  const char* which;
  Names list;
};

class RunLists : public RunTest, public ::testing::WithParamInterface<ListCase> {
 protected:
  // The scans' own names equal their file names here, so the lists below can use one short name
  // for each item.
  void SetUp() override {
    RunTest::SetUp();
    for (const char* scan : {"s1", "s2", "rs"}) WriteScript(std::string(scan) + ".txt", scan);
    for (const char* test : {"t0", "t1", "r1", "t2", "t3", "r2", "t4"}) WriteCodeTest(test, MR_OKAY);
    ASSERT_EQ(ReadConfig("test t0.cfg\nscan s1.txt\ntest t1.cfg\nreqtest r1.cfg\nscan s2.txt\n"
                         "test t2.cfg\ntest t3.cfg\nreqscan rs.txt\nreqtest r2.cfg\ntest t4.cfg\n"),
              MR_OKAY);
  }
};

TEST_P(RunLists, NameTheItemsToRun) {
  EXPECT_EQ(m_handler.RunList(GetParam().which), GetParam().list);
}

const Names kAll = {"t0", "s1", "t1", "r1", "s2", "t2", "t3", "rs", "r2", "t4"};

// A named test takes along the last scan before it, and the required items with the scan they
// depend on. For t2 that is s2, then r1 with its scan s1, then rs and r2, all in configuration
// order. For t4 the last scan is rs, so s2 is left out. A named scan runs alone. "All" is accepted
// in any of the three spellings shown, but item names must match in case, and an unknown or empty
// name gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLists,
    ::testing::Values(ListCase{"All", kAll}, ListCase{"ALL", kAll}, ListCase{"all", kAll},
                      ListCase{"t2", {"s1", "r1", "s2", "t2", "rs", "r2"}},
                      ListCase{"t1", {"s1", "t1", "r1", "rs", "r2"}},
                      ListCase{"t0", {"t0", "s1", "r1", "rs", "r2"}},
                      ListCase{"t4", {"s1", "r1", "rs", "r2", "t4"}},
                      ListCase{"r1", {"s1", "r1", "rs", "r2"}}, ListCase{"s2", {"s2"}},
                      ListCase{"rs", {"rs"}}, ListCase{"T2", {}}, ListCase{"none", {}},
                      ListCase{"", {}}));

// The last four characters are taken and a shorter text is kept whole; only an empty one is
// replaced, by "L000".
TEST(RunNames, TagIsTheEndOfTheIdentification) {
  EXPECT_EQ(RunTag(""), "L000");
  EXPECT_EQ(RunTag("ab"), "ab");
  EXPECT_EQ(RunTag("abc"), "abc");
  EXPECT_EQ(RunTag("abcd"), "abcd");
  EXPECT_EQ(RunTag("Station-17X9"), "17X9");
}

TEST(RunNames, FileNameAddsTheLocalHourAndMinute) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 2;
  local.tm_mday = 1;
  local.tm_hour = 14;
  local.tm_min = 5;
  // A negative value lets mktime work out whether summer time applies. The time is built from
  // local fields, so the expected hour holds in any time zone.
  local.tm_isdst = -1;
  std::time_t time = std::mktime(&local);
  EXPECT_EQ(RunFileName("", time), "L0001405");
  // The last four characters, "ch 2", are followed by hour and minute with two digits each, so
  // minute 5 becomes "05" and the name "ch 21405".
  EXPECT_EQ(RunFileName("Bench 2", time), "ch 21405");
}

TEST_F(RunTest, SinkTagNamesTheResultFile) {
  ASSERT_EQ(ReadConfig(""), MR_OKAY);
  m_sink.SetIdentification("Line-A7");
  EXPECT_EQ(Run(), MR_OKAY);
  Names files;
  for (const auto& entry : std::filesystem::directory_iterator(CFolder() / "results" / "Diag"))
    files.push_back(entry.path().filename().string());
  ASSERT_EQ(files.size(), 1u);
  // The tag is compared alone, since the hour and minute depend on when the test runs. The length
  // covers the rest: four characters of tag, four digits and ".txt" make 12.
  EXPECT_EQ(files[0].substr(0, 4), "e-A7");
  EXPECT_EQ(files[0].size(), 12u);
}

}  // namespace
