// history.csv: one line per run, columns that follow the configuration, old
// values kept when columns change, and a damaged file kept aside.
#include "runpage/detail/run_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/temp_folder.h"

namespace {

MeasurementRecord Value(std::string quantity, int area, int channel, double value) {
  MeasurementRecord m;
  m.quantity = std::move(quantity);
  m.area = area;
  m.channel = channel;
  m.value = value;
  return m;
}

// A reference test and an MTF test with two X areas, at `start`.
RunRecord Sample(std::time_t start, double xLocation, double greenMtf, MRESULT result = MR_OKAY) {
  RunRecord run;
  run.start = start;
  run.model = 13;
  run.result = result;
  StageRecord& reference = run.stages.emplace_back();
  reference.name = "refernce";
  reference.areas.resize(1);
  reference.areas[0].label = "sheet";
  reference.measurements = {Value("X location", 0, -1, xLocation), Value("Y location", 0, -1, 0.01)};
  StageRecord& mtf = run.stages.emplace_back();
  mtf.name = "mtf";
  mtf.areas.resize(3);
  mtf.areas[1].label = "x_bars_2";
  mtf.areas[2].label = "x_bars_3";
  mtf.measurements = {Value("Reference contrast", 0, 1, 200), Value("X MTF", 1, 1, greenMtf),
                      Value("X MTF", 2, 1, greenMtf / 2)};
  return run;
}

class RunHistoryTest : public ::testing::Test {
 protected:
  std::string Path() const { return m_folder / "history.csv"; }
  std::string Text() const { return m_folder.Read("history.csv"); }

  RunHistory Add(const RunRecord& run) {
    const RunHistory history = AddToHistory(Path(), run, m_note);
    return history;
  }

  TempFolder m_folder;
  std::string m_note;
};

// The run itself is drawn from the values the file keeps for it, so it sits
// among the earlier runs as it will when it is one of them.
TEST_F(RunHistoryTest, ThisRunCarriesTheValuesTheFileKeeps) {
  Add(Sample(1797500000, 0.00696812345678, 0.5));
  const RunHistory history = Add(Sample(1797500060, 0.00696812345678, 0.5));
  RunHistory reread;
  std::string problem;
  ASSERT_TRUE(ParseHistory(Text(), reread, problem)) << problem;
  ASSERT_EQ(reread.rows.size(), 2u);
  EXPECT_EQ(history.rows.back().values, reread.rows.back().values);
  EXPECT_EQ(history.rows.back().values, history.rows.front().values);
  EXPECT_EQ(history.rows.back().values[0], 0.00696812);
}

TEST_F(RunHistoryTest, ColumnsNameTheChannelAndTheAreaWhereNeeded) {
  std::vector<std::string> names;
  for (const auto& [name, value] : HistoryValues(Sample(0, 0.02, 0.8))) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"X location", "Y location", "Reference contrast green",
                                             "X MTF green x_bars_2", "X MTF green x_bars_3"}));
}

TEST_F(RunHistoryTest, ThreeRunsThreeLinesUnderOneHeading) {
  const std::time_t day = 1797500000;
  Add(Sample(day, 0.02, 0.8));
  Add(Sample(day + 60, 0.021, 0.75, MR_FAILED_TEST));
  const RunHistory history = Add(Sample(day + 120, 0.022, 0.7));
  EXPECT_TRUE(m_note.empty()) << m_note;

  const std::string text = Text();
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "time,model,verdict,X location,Y location,Reference contrast green,X MTF green x_bars_2,"
            "X MTF green x_bars_3");
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[2].find(",ZQ313,FAILED,0.021,0.01,200,0.75,0.375") != std::string::npos) << lines[2];

  ASSERT_EQ(history.rows.size(), 3u);
  EXPECT_EQ(history.columns.size(), 5u);
  EXPECT_EQ(history.rows[2].verdict, "PASSED");
  EXPECT_EQ(history.rows[2].values[0], 0.022);  // this run last
  EXPECT_EQ(history.rows[0].values[3], 0.8);
}

// A new column rewrites the file with every old value in its place; a
// column the run did not measure stays empty.
TEST_F(RunHistoryTest, ChangedColumnsKeepEveryOldValue) {
  RunRecord first = Sample(1000, 0.02, 0.8);
  first.stages.pop_back();  // no MTF yet
  Add(first);
  RunRecord second = Sample(2000, 0.03, 0.6);
  second.stages.erase(second.stages.begin());  // no reference test
  const RunHistory history = Add(second);
  ASSERT_EQ(history.columns.size(), 5u);
  ASSERT_EQ(history.rows.size(), 2u);
  EXPECT_EQ(history.rows[0].values[0], 0.02);
  EXPECT_TRUE(std::isnan(history.rows[0].values[3]));
  EXPECT_TRUE(std::isnan(history.rows[1].values[0]));
  EXPECT_EQ(history.rows[1].values[3], 0.6);

  RunHistory reread;
  std::string problem;
  ASSERT_TRUE(ParseHistory(Text(), reread, problem)) << problem;
  EXPECT_EQ(reread.columns, history.columns);
  EXPECT_EQ(reread.rows[0].values[0], 0.02);
  EXPECT_TRUE(std::isnan(reread.rows[1].values[1]));
}

TEST_F(RunHistoryTest, FieldsWithCommasAndQuotesAreQuoted) {
  RunRecord run = Sample(1000, 0.02, 0.8);
  run.stages[0].measurements[0].quantity = "edge, \"left\"";
  Add(run);
  EXPECT_NE(Text().find(",\"edge, \"\"left\"\"\","), std::string::npos) << Text();
  RunHistory reread;
  std::string problem;
  ASSERT_TRUE(ParseHistory(Text(), reread, problem)) << problem;
  EXPECT_EQ(reread.columns[0], "edge, \"left\"");
}

TEST_F(RunHistoryTest, ThePageShowsTheLastThirtyRuns) {
  RunHistory history;
  for (int i = 0; i < 35; ++i) history = Add(Sample(1000 + i, 0.001 * i, 0.8));
  ASSERT_EQ(history.rows.size(), kHistoryRuns);
  EXPECT_EQ(history.rows.back().values[0], 0.034);
  EXPECT_EQ(history.rows.front().values[0], 0.005);
}

struct DamagedCase {
  const char* name;
  const char* text;
  const char* problem;
};

class DamagedHistory : public RunHistoryTest, public ::testing::WithParamInterface<DamagedCase> {};

// The run goes on with a new history; the old file is kept whole beside it.
TEST_P(DamagedHistory, IsKeptAsideAndANewOneStarted) {
  m_folder.Write("history.csv", GetParam().text);
  const RunHistory history = Add(Sample(1797500000, 0.02, 0.8));
  EXPECT_NE(m_note.find(GetParam().problem), std::string::npos) << m_note;
  EXPECT_NE(m_note.find("a new history was started"), std::string::npos) << m_note;
  ASSERT_EQ(history.rows.size(), 1u);
  EXPECT_EQ(Text().rfind("time,model,verdict,X location", 0), 0u);
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
    if (entry.path().filename().string().starts_with("history-damaged-")) {
      ++kept;
      EXPECT_EQ(m_folder.Read(entry.path().filename().string()), GetParam().text);
      EXPECT_NE(m_note.find(entry.path().filename().string()), std::string::npos) << m_note;
    }
  }
  EXPECT_EQ(kept, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHistory,
    ::testing::Values(DamagedCase{"NotAHistory", "\x89PNG\r\n", "line 1 is not the heading"},
                      DamagedCase{"QuoteNeverEnds", "time,model,verdict,a\r\n\"2026,ZQ313,PASSED,1\r\n",
                                  "a quoted field does not end"},
                      DamagedCase{"TooManyFields", "time,model,verdict,a\r\nt,m,PASSED,1,2\r\n",
                                  "line 2 has 5 fields, not 4"},
                      DamagedCase{"WordForANumber", "time,model,verdict,a\r\nt,m,PASSED,high\r\n",
                                  "line 2 has \"high\" where a number belongs"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines ended by LF alone, a last line without its end, and a short line all read.
TEST_F(RunHistoryTest, ReadsWhatAnEditorLeaves) {
  m_folder.Write("history.csv", "time,model,verdict,X location\nt1,ZQ313,PASSED\nt2,ZQ313,FAILED,0.5");
  const RunHistory history = Add(Sample(1000, 0.02, 0.8));
  EXPECT_TRUE(m_note.empty()) << m_note;
  ASSERT_EQ(history.rows.size(), 3u);
  EXPECT_TRUE(std::isnan(history.rows[0].values[0]));
  EXPECT_EQ(history.rows[1].values[0], 0.5);
  EXPECT_EQ(history.rows[2].values[0], 0.02);
}

}  // namespace
