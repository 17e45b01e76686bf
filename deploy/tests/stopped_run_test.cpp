// Runs that stop on an error in the installed program: a damaged
// installation or input, after a good run in the same folder. Each row says
// what is damaged and what the one line of the error output must name; the
// good run's results, page and history line stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "deploy/tests/installed_package.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Replaces the first `from` in the file with `to`.
void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = ReadText(path);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << path;
  Write(path, text.replace(at, from.size(), to));
}

struct Row {
  const char* name;
  std::function<void(const fs::path& dist)> damage;
  const char* profile;
  const char* arguments;  // after --batch
  const char* names;      // the file the line names, "" when none is concerned
  int code;               // the exact code, 0 for any stopping code
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// The start of a program file, NUL bytes and all.
constexpr char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\xff\xfe\n";

const Row kRows[] = {
    {"config_empty", [](const fs::path& dist) { Write(dist / "util" / "testy.alf", ""); }, "good", "",
     "testy.alf", 0},
    {"config_binary",
     [](const fs::path& dist) { Write(dist / "util" / "testy.alf", std::string(kBinary, sizeof kBinary - 1)); },
     "good", "", "testy.alf", 0},
    // Cut in the middle of a line: its key reads "log".
    {"config_truncated",
     [](const fs::path& dist) {
       const std::string text = ReadText(dist / "util" / "testy.alf");
       Write(dist / "util" / "testy.alf", text.substr(0, text.find("logger") + 3));
     },
     "good", "", "testy.alf", 0},
    {"config_unknown_key",
     [](const fs::path& dist) { Replace(dist / "util" / "testy.alf", "scan tophigh.scr", "colour 24\nscan tophigh.scr"); },
     "good", "", "testy.alf", 0},
    {"plugin_missing", [](const fs::path& dist) { fs::remove(dist / "mtf.so"); }, "good", "", "mtf", 0},
    {"plugin_not_loadable", [](const fs::path& dist) { Write(dist / "mtf.so", "not a library\n"); }, "good", "",
     "mtf", 0},
    {"item_file_missing", [](const fs::path& dist) { fs::remove(dist / "util" / "mtf.cfg"); }, "good", "",
     "mtf.cfg", 104},
    {"item_value_of_wrong_type",
     [](const fs::path& dist) { Replace(dist / "util" / "mtf.cfg", "numareas=5", "numareas=five"); }, "good", "",
     "mtf.cfg", 0},
    {"target_missing", [](const fs::path& dist) { fs::remove(dist / "util" / "target.txt"); }, "good", "",
     "target.txt", 104},
    {"target_damaged", [](const fs::path& dist) { Write(dist / "util" / "target.txt", "\x01\x02 garbage\n=\n"); },
     "good", "", "target.txt", 0},
    // Results below a file, in both folders the logger tries: no folder can
    // be made there, whoever runs.
    {"results_not_writable",
     [](const fs::path& dist) {
       Replace(dist / "util" / "logger.ini", "results_dir=c:\\diag", "results_dir=c:\\util\\testy.alf");
       Replace(dist / "util" / "logger.ini", "text_local_path=c:\\diag", "text_local_path=c:\\util\\testy.alf");
     },
     "good", "", "", 0},
    {"lid_open", [](const fs::path&) {}, "lid-open", "", "", 305},
    {"no_scanner_past_the_model_check", [](const fs::path&) {}, "absent", "--ignore-model", "", 300},
};

// Every file below `folder` with its content.
std::map<fs::path, std::string> Files(const fs::path& folder) {
  std::map<fs::path, std::string> files;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder)] = ReadText(entry.path());
  return files;
}

class StoppedRun : public InstalledPackageTest<Row> {};

TEST_P(StoppedRun, OneLineNamesTheCauseAndNothingEarlierIsLost) {
  const Row& row = GetParam();
  const CommandResult good = Scanvet("good", "");
  ASSERT_EQ(good.exitCode, 0) << good.out << good.err;
  const fs::path results = m_dist / "diag" / "Diag";
  const std::map<fs::path, std::string> before = Files(results);
  ASSERT_FALSE(before.empty());

  row.damage(m_dist);
  if (HasFatalFailure()) return;
  const CommandResult run = Scanvet(row.profile, row.arguments);
  EXPECT_EQ(run.exitCode, 2) << run.out << run.err;

  // One line: "scanvet: ", the file concerned, the code's text, "(code)".
  ASSERT_TRUE(run.err.ends_with(")\n")) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(run.err.starts_with("scanvet: ")) << run.err;
  const size_t open = run.err.rfind('(');
  ASSERT_NE(open, std::string::npos) << run.err;
  const int code = std::atoi(run.err.c_str() + open + 1);
  EXPECT_EQ(run.err.substr(open), "(" + std::to_string(code) + ")\n") << run.err;
  EXPECT_GT(code, 0) << run.err;
  EXPECT_LT(code, 10000) << run.err;
  if (row.code != 0) {
    EXPECT_EQ(code, row.code) << run.err;
  }
  EXPECT_NE(run.err.find(row.names), std::string::npos) << "names " << row.names << ": " << run.err;
  EXPECT_NE(run.out.find("[XX] One or more of the scanner tests have failed."), std::string::npos) << run.out;

  // The good run's files are all still there as they were. History only
  // grows, and so does a results file that a run in the same minute shares.
  const std::map<fs::path, std::string> after = Files(results);
  for (const auto& [name, text] : before) {
    const auto kept = after.find(name);
    ASSERT_NE(kept, after.end()) << name << " lost";
    if (name == "history.csv" || name.extension() == ".txt") {
      EXPECT_TRUE(kept->second.starts_with(text)) << kept->second;
    } else {
      EXPECT_EQ(kept->second, text) << name << " changed";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

}  // namespace
