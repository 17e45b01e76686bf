// hostprobe run as the user runs it, from a terminal without a display.
#include <gtest/gtest.h>

#include "testsupport/headless_program.h"

namespace {

class HostProbeProgramTest : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(HostProbeProgramTest, AnswersWithoutADisplay) { ExpectHeadlessAnswer(HOSTPROBE_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HostProbeProgramTest,
    ::testing::Values(HeadlessCase{"help", "", "--help", 0, "usage: hostprobe [--report]\n", "", 0},
                      HeadlessCase{"no_display", "", "", 1, "",
                                   "hostprobe: no display to show the window on; run 'hostprobe --report' to "
                                   "print the report here\n",
                                   1},
                      // The report needs no display (what it says depends on the machine).
                      HeadlessCase{"report", "", "--report", 0, "", "", 0},
                      HeadlessCase{"unknown_argument", "", "--reprot", 2, "",
                                   "hostprobe: unknown argument --reprot\nusage: hostprobe ", -1}),
    HeadlessCaseName);

}  // namespace
