// cdprompt run as the user runs it, on a machine without a display.
#include <gtest/gtest.h>

#include <algorithm>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

struct ProgramCase {
  const char* name;
  const char* arguments;
  int exitCode;
  const char* outStart;  // what the standard output begins with
  const char* errStart;  // what the standard error begins with
  long errLines;         // how many lines it has; -1 when that is not the point
};

class CdPromptProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(CdPromptProgramTest, AnswersWithoutADisplay) {
  const ProgramCase& c = GetParam();
  TempFolder folder;
  const CommandResult result = RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                                              Quote(CDPROMPT_PROGRAM) + " " + c.arguments + " </dev/null",
                                          folder.Path());
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.out.rfind(c.outStart, 0), 0u) << result.out;
  EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;
  if (c.errLines >= 0) {
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.errLines) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CdPromptProgramTest,
    ::testing::Values(ProgramCase{"help", "--help", 0, "Usage: cdprompt\n", "", 0},
                      ProgramCase{"no_display", "", 1, "",
                                  "cdprompt: no display to show the prompt on; start it in a desktop session\n", 1},
                      ProgramCase{"unknown_argument", "--batch", 2, "",
                                  "cdprompt: unknown argument '--batch'\nUsage: cdprompt\n", -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
