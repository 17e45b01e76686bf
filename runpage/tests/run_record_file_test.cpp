// The record kept beside a run's results file: everything the page is made
// of comes back, and a damaged record is refused with where it went wrong.
#include "runpage/detail/run_record_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "common/stop_cause.h"
#include "runpage/detail/run_history.h"
#include "runpage/detail/run_report.h"
#include "runpage/run_page.h"
#include "testsupport/temp_folder.h"

namespace {

RgbPicture Picture(int width, int height) {
  RgbPicture picture{width, height, {}};
  for (int i = 0; i < 3 * width * height; ++i) picture.pixels.push_back(static_cast<uint8_t>(7 * i));
  return picture;
}

// A failed run with one of everything, texts that need escaping included.
RunRecord FullRun() {
  RunRecord run;
  run.result = MR_FAILED_TEST;
  run.model = 13;
  run.start = 1797500000;
  run.textFilePath = "C:\\diag\\Diag\\L0001217.txt";
  run.stopFile = "C:\\util\\mtf.cfg";
  run.stopKey = "x_num";
  run.notes = {"history.csv could not be read;\tkept\naside"};
  run.history.columns = {"X location", "X MTF green x_bars_2"};
  run.history.rows = {{"2026-12-18 00:10:00", "ZQ313", "PASSED", {0.02, NAN}},
                      {"2026-12-18 00:12:17", "ZQ313", "FAILED", {-0.125, 0.7}}};
  ScanRecord& scan = run.scans.emplace_back();
  scan.name = "Top_High_Res";
  scan.width = 300;
  scan.height = 870;
  scan.xResolution = 300;
  scan.yResolution = 300;
  scan.settings = {{"Resolution", "300 x 300 dpi"}, {"Window", "2.400, 0.000 to 3.400, 2.900 in"}};
  scan.thumbnail = Picture(5, 4);
  StageRecord& stage = run.stages.emplace_back();
  stage.name = "mtf\\x";
  stage.kind = ITEM_TEST;
  stage.status = DPF_FAILED;
  stage.code = MR_FAILED_TEST;
  stage.details = {MR_MTF_X_RED, MR_MTF_X_GREEN};
  stage.seconds = 0.1;
  stage.measurements.push_back({"X MTF", "", 1, 0, 0.4000000059604645, 0.5, NAN, false, ""});
  stage.measurements.push_back({"X location", "inch", 0, -1, -0.01, -0.05, 0.05, true, ""});
  stage.measurements.push_back({"Y MTF", "", 2, 1, NAN, 0.5, NAN, true, "not measured: the X set failed"});
  AreaRecord& area = stage.areas.emplace_back();
  area.label = "x_bars_2";
  area.scan = 0;
  area.left = 12;
  area.top = 34.5;
  area.width = 90;
  area.height = 30;
  area.outcome = AreaOutcome::kFailed;
  area.savedImage = "C:\\diag\\Diag\\L0001217\\mtf_1.tif";
  area.picture = Picture(2, 1);
  area.linePairsPerInch = 50;
  stage.areas.emplace_back().label = "not cut";
  stage.marks.push_back({0, 24.5, 48, 24.5, 56, "X edge"});
  return run;
}

TEST(RunRecordFile, EverythingThePageIsMadeOfComesBack) {
  const RunRecord run = FullRun();
  const std::string text = RunRecordText(run, "1.0");
  RunRecord back;
  std::string version, problem;
  ASSERT_TRUE(ParseRunRecord(text, back, version, problem)) << problem;
  EXPECT_EQ(version, "1.0");
  EXPECT_EQ(RunRecordText(back, version), text);
  EXPECT_EQ(RunReportHtml(back, version), RunReportHtml(run, "1.0"));
  EXPECT_EQ(back.notes, run.notes);
  EXPECT_EQ(back.scans.at(0).thumbnail.pixels, run.scans[0].thumbnail.pixels);
  EXPECT_EQ(back.stages.at(0).areas.at(0).picture.pixels, run.stages[0].areas[0].picture.pixels);
  EXPECT_EQ(back.stages[0].measurements.at(0).value, 0.4000000059604645);
  EXPECT_TRUE(std::isnan(back.stages[0].measurements[0].high));
  EXPECT_TRUE(std::isnan(back.history.rows.at(0).values.at(1)));
  EXPECT_EQ(back.stages[0].marks.at(0).x0, 24.5);
  EXPECT_EQ(back.stages[0].areas[1].outcome, AreaOutcome::kNotRun);
  EXPECT_EQ(back.stopFile, "C:\\util\\mtf.cfg");
  EXPECT_EQ(back.stopKey, "x_num");
  EXPECT_EQ(back.stages[0].measurements.at(2).note, "not measured: the X set failed");
  EXPECT_EQ(back.stages[0].areas[0].linePairsPerInch, 50);
  EXPECT_TRUE(std::isnan(back.stages[0].areas[1].linePairsPerInch));
}

// A record written before the stop cause, the notes of values not measured
// and the bars' frequency were kept still loads, without them.
TEST(RunRecordFile, AnOlderRecordStillLoads) {
  const std::string older =
      "scanvet run record 1\nversion\t0.9\nrun\t214\t13\t1797500000\tC:\\\\diag\\\\Diag\\\\L0001217.txt\n"
      "columns\tX location\nhistory\t2026-12-18 00:10:00\tZQ313\tFAILED\tnan\n"
      "stage\trefernce\t1\t1\t214\t0.5\ndetail\t706\n"
      "measurement\tX location\tinch\t0\t-1\t0.2\t-0.06\t0.06\t0\n"
      "area\tsheet\t-1\t0\t0\t300\t240\t1\t\t0\t0\t\nend\n";
  RunRecord back;
  std::string version, problem;
  ASSERT_TRUE(ParseRunRecord(older, back, version, problem)) << problem;
  EXPECT_EQ(back.result, MR_REFERENCE_TEST_FAILED);
  EXPECT_TRUE(back.stopFile.empty());
  ASSERT_EQ(back.stages.at(0).measurements.size(), 1u);
  EXPECT_TRUE(back.stages[0].measurements[0].note.empty());
  EXPECT_TRUE(std::isnan(back.stages[0].areas.at(0).linePairsPerInch));
  EXPECT_NE(RunReportHtml(back, version).find("The run stopped: " + StopCause(MR_REFERENCE_TEST_FAILED, "", "")),
            std::string::npos)
      << RunReportHtml(back, version);
}

// However the file was cut short, only the whole record is read.
TEST(RunRecordFile, EveryCutShortRecordIsRefused) {
  const std::string text = RunRecordText(FullRun(), "1.0");
  for (size_t length = 0; length < text.size(); ++length) {
    RunRecord back;
    std::string version, problem;
    ASSERT_FALSE(ParseRunRecord(text.substr(0, length), back, version, problem)) << length;
    ASSERT_FALSE(problem.empty());
  }
}

// Bytes changed anywhere give a refusal or a record whose page can be made;
// never a crash (the sanitizer build watches).
TEST(RunRecordFile, ChangedBytesNeverCrashTheReader) {
  const std::string text = RunRecordText(FullRun(), "1.0");
  std::mt19937 random(18);
  const char replacements[] = {'\t', '\n', '\\', '-', '9', 'x', '=', '\0'};
  for (int trial = 0; trial < 3000; ++trial) {
    std::string changed = text;
    for (int i = 0; i < 1 + trial % 3; ++i)
      changed[random() % changed.size()] = replacements[random() % sizeof replacements];
    RunRecord back;
    std::string version, problem;
    if (ParseRunRecord(changed, back, version, problem)) {
      EXPECT_FALSE(RunReportHtml(back, version).empty());
    } else {
      EXPECT_FALSE(problem.empty());
    }
  }
}

struct DamageCase {
  const char* name;
  const char* from;  // replaced, first occurrence, by `to`
  const char* to;
  const char* problem;
};

class DamagedRecord : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedRecord, IsRefusedWithTheLine) {
  std::string text = RunRecordText(FullRun(), "1.0");
  const size_t at = text.find(GetParam().from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::string(GetParam().from).size(), GetParam().to);
  RunRecord back;
  std::string version, problem;
  EXPECT_FALSE(ParseRunRecord(text, back, version, problem));
  EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

// The lines of FullRun's record: 1 heading, 2 version, 3 run, 4 stop, 5 note,
// 6 columns, 7-8 history, 9 scan, 10-11 setting, 12 stage, 13-14 detail,
// 15-17 measurement, 18-19 area, 20 mark, 21 end.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(DamageCase{"NotARecord", "scanvet run record 1", "scanvet run record 2", "line 1: not a run record"},
                      DamageCase{"PictureSizeDisagrees", "scan\tTop_High_Res\t300\t870\t300\t300\t5\t4",
                                 "scan\tTop_High_Res\t300\t870\t300\t300\t5\t5", "line 9: scan: a value"},
                      DamageCase{"PictureTooLarge", "\t5\t4\t", "\t5\t99999999\t", "line 9: scan: a value"},
                      DamageCase{"NotBase64", "\t2\t1\tAAcO", "\t2\t1\t*AcO", "line 18: area: a value"},
                      DamageCase{"AreaOnAMissingScan", "area\tx_bars_2\t0", "area\tx_bars_2\t1", "line 18: area: a value"},
                      DamageCase{"BadFrequency", "\t50\n", "\tfifty\n", "line 18: area: a value"},
                      DamageCase{"UnknownStatus", "stage\tmtf\\\\x\t1\t1", "stage\tmtf\\\\x\t1\t9", "line 12: stage: a value"},
                      DamageCase{"NumberWithGarbage", "detail\t10500", "detail\t10500x", "line 13: detail: a value"},
                      DamageCase{"BadEscape", "kept\\naside", "kept\\qaside", "line 5: note: a value"},
                      DamageCase{"StopWithoutKey", "\tx_num\n", "\n", "line 4: stop: a value"},
                      DamageCase{"MeasurementTooLong", "X set failed\n", "X set failed\textra\n", "line 17: measurement: a value"},
                      DamageCase{"UnknownLine", "mark\t", "blot\t", "line 20: unknown line \"blot\""},
                      DamageCase{"SettingWithoutScan", "scan\tTop", "setting\tTop", "line 9: a setting before its scan"},
                      DamageCase{"LastLineBreaksOff", "\nend\n", "\nend", "line 21: the record breaks off"},
                      DamageCase{"EndMissing", "\nend\n", "\n", "line 21: the record breaks off"},
                      DamageCase{"TextAfterTheEnd", "\nend\n", "\nend\nmore\n", "line 22: text after the end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunRecordFile, AnEmptyFileIsNoRecord) {
  RunRecord back;
  std::string version, problem;
  EXPECT_FALSE(ParseRunRecord("", back, version, problem));
  EXPECT_EQ(problem, "line 1: the file is empty");
}

// A run kept beside its results file gives the same page again from its record.
TEST(KeepRun, ThePageCanBeMadeAgainFromTheRecord) {
  TempFolder folder;
  RunRecord run = FullRun();
  run.textFilePath = folder / "L0001217.txt";
  const RunFiles files = KeepRun(run, "1.0");
  ASSERT_EQ(files.report, folder / "L0001217.html");
  EXPECT_EQ(files.notes, run.notes);
  const std::string written = folder.Read("L0001217.html");
  EXPECT_NE(written.find("X MTF"), std::string::npos);
  EXPECT_NE(folder.Read("history.csv").find("X location"), std::string::npos);

  std::filesystem::remove(folder.Path() / "L0001217.html");
  std::vector<std::string> pages;
  std::string message;
  ASSERT_TRUE(RebuildRunReports(run.textFilePath, pages, message)) << message;
  EXPECT_EQ(pages, std::vector<std::string>{files.report});
  EXPECT_EQ(folder.Read("L0001217.html"), written);

  folder.Write("L0001217.record", "scanvet run record 1\nrun\t0\n");
  EXPECT_FALSE(RebuildRunReports(run.textFilePath, pages, message));
  EXPECT_NE(message.find("is damaged (line 2"), std::string::npos) << message;
  std::filesystem::remove(folder.Path() / "L0001217.record");
  EXPECT_FALSE(RebuildRunReports(run.textFilePath, pages, message));
  EXPECT_NE(message.find("cannot read the run's record"), std::string::npos) << message;
}

// Runs in the same minute share their results file, as its name wants, but
// each keeps its own page, record and line in the history; rebuilding the
// results file's pages makes all of them again.
TEST(KeepRun, RunsInTheSameMinuteKeepAPageEach) {
  TempFolder folder;
  RunRecord run = FullRun();
  run.textFilePath = folder / "L0001217.txt";
  const char* const names[] = {"L0001217", "L0001217-2", "L0001217-3"};
  for (int i = 0; i < 3; ++i) {
    run.start = 1797500000 + 10 * i;
    run.result = i == 1 ? MR_OKAY : MR_FAILED_TEST;
    EXPECT_EQ(KeepRun(run, "1.0").report, folder / (std::string(names[i]) + ".html"));
  }
  std::vector<std::string> pages(3);
  for (int i = 0; i < 3; ++i) {
    pages[i] = folder.Read(std::string(names[i]) + ".html");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / (std::string(names[i]) + ".record"))) << names[i];
  }
  EXPECT_NE(pages[0], pages[1]) << "the second run did not replace the first";
  EXPECT_NE(pages[1].find("PASSED"), std::string::npos);
  RunHistory history;
  std::string problem;
  ASSERT_TRUE(ParseHistory(folder.Read("history.csv"), history, problem)) << problem;
  ASSERT_EQ(history.rows.size(), 3u);
  EXPECT_EQ(history.rows[1].verdict, "PASSED");

  for (const char* name : names) std::filesystem::remove(folder.Path() / (std::string(name) + ".html"));
  std::vector<std::string> rebuilt;
  std::string message;
  ASSERT_TRUE(RebuildRunReports(run.textFilePath, rebuilt, message)) << message;
  ASSERT_EQ(rebuilt.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rebuilt[i], folder / (std::string(names[i]) + ".html"));
    EXPECT_EQ(folder.Read(std::string(names[i]) + ".html"), pages[i]) << names[i];
  }
}

}  // namespace
