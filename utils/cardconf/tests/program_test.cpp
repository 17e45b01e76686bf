// cardconf run as the user runs it, from a terminal without a display.
#include "testsupport/headless_program.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HeadlessProgram,
    ::testing::Values(HeadlessCase{"help", "", "--help", 0, "usage: cardconf\n", "", 0},
                      HeadlessCase{"no_display", "", "", 1, "",
                                   "cardconf: no display to show the dialog on; start it in a desktop session\n", 1},
                      HeadlessCase{"unknown_argument", "", "-x", 2, "",
                                   "cardconf: unknown argument -x\nusage: cardconf\n", -1}),
    HeadlessCaseName);

}  // namespace
