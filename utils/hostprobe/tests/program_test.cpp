// hostprobe run as the user runs it, from a terminal without a display.
#include "testsupport/headless_program.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HeadlessProgram,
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
