// cdprompt run as the user runs it, on a machine without a display.
#include <gtest/gtest.h>

#include "testsupport/headless_program.h"

namespace {

class CdPromptProgramTest : public ::testing::TestWithParam<HeadlessCase> {};

TEST_P(CdPromptProgramTest, AnswersWithoutADisplay) { ExpectHeadlessAnswer(CDPROMPT_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CdPromptProgramTest,
    ::testing::Values(HeadlessCase{"help", "", "--help", 0, "usage: cdprompt\n", "", 0},
                      HeadlessCase{"no_display", "", "", 1, "",
                                   "cdprompt: no display to show the prompt on; start it in a desktop session\n", 1},
                      HeadlessCase{"unknown_argument", "", "--batch", 2, "",
                                   "cdprompt: unknown argument --batch\nusage: cdprompt\n", -1}),
    HeadlessCaseName);

}  // namespace
