// setupstop run as the user runs it, without an X display.
#include "testsupport/headless_program.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HeadlessProgram,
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
