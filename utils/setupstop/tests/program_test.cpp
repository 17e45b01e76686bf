// setupstop run as the user runs it, without an X display.
#include <gtest/gtest.h>

#include "testsupport/headless_program.h"

namespace {

class SetupStopProgramTest : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(SetupStopProgramTest, AnswersWithoutADisplay) { ExpectHeadlessAnswer(SETUPSTOP_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SetupStopProgramTest,
    ::testing::Values(HeadlessCase{"help", "", "--help", 0, "usage: setupstop\n", "", 0},
                      HeadlessCase{"no_display", "", "", 1, "",
                                   "setupstop: no X display (DISPLAY is not set); start it in an X desktop session\n",
                                   1},
                      // A display number no server answers on (the socket folder has none so high).
                      HeadlessCase{"unreachable_display", "DISPLAY=:31999", "", 1, "",
                                   "setupstop: cannot open the X display :31999; start it in an X desktop session\n",
                                   1},
                      HeadlessCase{"unknown_argument", "", "--batch", 2, "",
                                   "setupstop: unknown argument --batch\nusage: setupstop\n", -1}),
    HeadlessCaseName);

}  // namespace
