// setupstop run as the user runs it, without an X display.
#include <gtest/gtest.h>

#include <algorithm>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

struct ProgramCase {
  const char* name;
  const char* environment;  // what `env` is given before the program
  const char* arguments;
  int exitCode;
  const char* outStart;  // what the standard output begins with
  const char* errStart;  // what the standard error begins with
  long errLines;         // how many lines it has; -1 when that is not the point
};

class SetupStopProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(SetupStopProgramTest, AnswersWithoutADisplay) {
  const ProgramCase& c = GetParam();
  TempFolder folder;
  const CommandResult result =
      RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + c.environment + " " +
                     Quote(SETUPSTOP_PROGRAM) + " " + c.arguments + " </dev/null",
                 folder.Path());
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(result.out.rfind(c.outStart, 0), 0u) << result.out;
  EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;
  if (c.errLines >= 0) {
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.errLines) << result.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SetupStopProgramTest,
    ::testing::Values(ProgramCase{"help", "", "--help", 0, "Usage: setupstop\n", "", 0},
                      ProgramCase{"no_display", "", "", 1, "",
                                  "setupstop: no X display (DISPLAY is not set); start it in an X desktop session\n",
                                  1},
                      // A display number no server answers on (the socket folder has none so high).
                      ProgramCase{"unreachable_display", "DISPLAY=:31999", "", 1, "",
                                  "setupstop: cannot open the X display :31999; start it in an X desktop session\n", 1},
                      ProgramCase{"unknown_argument", "", "--batch", 2, "",
                                  "setupstop: unknown argument '--batch'\nUsage: setupstop\n", -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
