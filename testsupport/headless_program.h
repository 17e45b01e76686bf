#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

// A program of ours started as a user starts it from a terminal without a
// display, and what it must answer: for table-driven tests of the support
// programs' command lines. A test file instantiates HeadlessProgram with its
// table; the build names the program in HEADLESS_PROGRAM.
struct HeadlessCase {
  const char* name;
  const char* environment;  // given to env before the program, e.g. "DISPLAY=:31999"; "" for none
  const char* arguments;
  int exitCode;
  const char* outStart;  // what the standard output begins with
  const char* errStart;  // what the error output begins with
  long errLines;         // how many lines the error output has; -1 when that is not the point
};

// Runs `program` as the case says, with no display in its environment, and
// checks its answer.
inline void ExpectHeadlessAnswer(const std::string& program, const HeadlessCase& c) {
  TempFolder folder;
  const CommandResult result =
      RunCommand(std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") + c.environment + " " +
                     Quote(program) + " " + c.arguments + " </dev/null",
                 folder.Path());
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
  EXPECT_TRUE(result.out.starts_with(c.outStart)) << result.out;
  EXPECT_TRUE(result.err.starts_with(c.errStart)) << result.err;
  if (c.errLines >= 0) {
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), c.errLines) << result.err;
  }
}

// The test name of a case, for INSTANTIATE_TEST_SUITE_P.
inline std::string HeadlessCaseName(const ::testing::TestParamInfo<HeadlessCase>& info) { return info.param.name; }

#ifdef HEADLESS_PROGRAM
class HeadlessProgram : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HeadlessProgram, AnswersWithoutADisplay) { ExpectHeadlessAnswer(HEADLESS_PROGRAM, GetParam()); }
#endif
