// cdprompt run as the user runs it, on a machine without a display.
#include "testsupport/headless_program.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HeadlessProgram,
    ::testing::Values(HeadlessCase{"help", "", "--help", 0, "usage: cdprompt\n", "", 0},
                      HeadlessCase{"no_display", "", "", 1, "",
                                   "cdprompt: no display to show the prompt on; start it in a desktop session\n", 1},
                      HeadlessCase{"unknown_argument", "", "--batch", 2, "",
                                   "cdprompt: unknown argument --batch\nusage: cdprompt\n", -1}),
    HeadlessCaseName);

}  // namespace
