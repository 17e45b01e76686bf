/*
 * Drives the main dialog's logic without a window: button presses, status lines and the final
 * result go in, and the tests read back the texts, pictures and icons the dialog is to show. A
 * presenter moves from First through Second to Running by presses of the step button, and to
 * Finished by Finish. In between, UpdateStatus changes the stage lines by recognising the text of
 * a status line, so a change to that text's form must be made on both sides. The text lookup is
 * replaced by one that answers with the id, which lets a test name the expected text by number.
 */
#include "app/main_dialog_presenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/resource_ids.h"

namespace {

// Each text is "T" and its id, so a test sees which text is shown.
std::string T(int id) { return "T" + std::to_string(id); }

MainDialogPresenter MakePresenter() { return MainDialogPresenter(T); }

// Value-initialised, so its file and key are empty and add nothing to a stop cause.
const ErrorInfo kNoErrors{};

// A presenter whose run has started.
MainDialogPresenter Running() {
  // The first press acts as Continue, the second as Start. Only the state counts here, so the
  // answer of PressStep, true on the second press, is dropped.
  MainDialogPresenter presenter = MakePresenter();
  presenter.PressStep();
  presenter.PressStep();
  return presenter;
}

TEST(MainDialogPresenter, FirstStepShowsWhereToFindTheTestImage) {
  const MainDialogPresenter presenter = MakePresenter();
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.step, DialogStep::First);
  EXPECT_EQ(state.message, T(101));
  EXPECT_EQ(state.lines[0], T(102));
  EXPECT_EQ(state.largePicture, res::kTestImagePicture);
  EXPECT_EQ(state.messageIcon, res::kHandDownIcon);
  EXPECT_EQ(state.smallPicture, 0);
  EXPECT_EQ(state.stepButton, T(104));
  EXPECT_TRUE(state.stepButtonShown);
  EXPECT_EQ(presenter.AboutMenuText(), T(100));
}

TEST(MainDialogPresenter, ContinueShowsHowToLayTheImage) {
  MainDialogPresenter presenter = MakePresenter();
  // False tells the caller that the press only turned the page; true, on the next press, is the
  // signal to start the run.
  EXPECT_FALSE(presenter.PressStep());
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.step, DialogStep::Second);
  // What the first page showed must go as well: the hand icon would otherwise stay beside the new
  // text.
  EXPECT_EQ(state.messageIcon, 0);
  EXPECT_EQ(state.message, T(103));
  EXPECT_EQ(state.lines[0], T(116));
  EXPECT_EQ(state.lines[1], "");
  EXPECT_EQ(state.stepButton, T(105));
  EXPECT_EQ(state.largePicture, res::kScannerGlassPicture);
  EXPECT_EQ(state.smallPicture, res::kSmallTestImagePicture);
  EXPECT_EQ(state.arrowIcon, res::kArrowRightIcon);
}

// After Continue the button reads Start, so a second press starts the run.
TEST(MainDialogPresenter, SecondPressStartsTheRunWithAClearDialog) {
  MainDialogPresenter presenter = MakePresenter();
  presenter.PressStep();
  EXPECT_TRUE(presenter.PressStep());
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.step, DialogStep::Running);
  EXPECT_EQ(state.message, "");
  // All four lines are checked, because the second page's text 116 stood on the first of them and
  // must be gone before results arrive.
  for (int stage = 0; stage < MainDialogState::kStages; ++stage) {
    EXPECT_EQ(state.lines[stage], "");
    EXPECT_EQ(state.lineIcons[stage], 0);
  }
  EXPECT_EQ(state.largePicture, 0);
  EXPECT_EQ(state.smallPicture, 0);
  EXPECT_EQ(state.arrowIcon, 0);
  // The button keeps its Start text during the run, so the step, not the text, must make further
  // presses harmless.
  EXPECT_EQ(state.stepButton, T(105));
  EXPECT_FALSE(presenter.MayClose());
}

TEST(MainDialogPresenter, PressesDuringAndAfterTheRunAreIgnored) {
  MainDialogPresenter presenter = Running();
  EXPECT_FALSE(presenter.PressStep());
  EXPECT_EQ(presenter.State().step, DialogStep::Running);
  presenter.Finish(MR_OKAY, kNoErrors, "");
  EXPECT_FALSE(presenter.PressStep());
  EXPECT_EQ(presenter.State().step, DialogStep::Finished);
  EXPECT_TRUE(presenter.MayClose());
}

// Texts 104 and 105 alike (a damaged table) still never run without Continue
// having been pressed once: the button's text decides, as it did.
TEST(MainDialogPresenter, TheButtonTextDecides) {
  // Start's text comes back as Continue's. The first press moves to Second and sets what should be
  // the Start text; the second press reads Continue again, so it repeats that step and answers
  // false.
  MainDialogPresenter presenter([](int id) { return id == res::kStart ? T(res::kContinue) : T(id); });
  EXPECT_FALSE(presenter.PressStep());
  EXPECT_FALSE(presenter.PressStep()) << "the button still reads Continue";
  EXPECT_EQ(presenter.State().step, DialogStep::Second);
}

// One status line and what it must do: stage counts the dialog's lines from 0, text is the id
// given to T, and icon is 0 where the line gets none.
struct StatusCase {
  const char* name;
  std::string line;
  int stage;  // -1: no line changes
  int text;
  int icon;
};

class StatusTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTable, OneLineUpdatesItsStage) {
  const StatusCase& c = GetParam();
  MainDialogPresenter presenter = Running();
  presenter.UpdateStatus(c.line);
  const MainDialogState& state = presenter.State();
  for (int stage = 0; stage < MainDialogState::kStages; ++stage) {
    // With stage -1 this is false in all four rounds, so no line may have changed.
    const bool changed = stage == c.stage;
    EXPECT_EQ(state.lines[stage], changed ? T(c.text) : "") << "stage " << stage;
    EXPECT_EQ(state.lineIcons[stage], changed ? c.icon : 0) << "stage " << stage;
  }
  // The status list takes the line whether or not a stage matched it, even an empty one.
  ASSERT_EQ(state.statusLines.size(), 1u);
  EXPECT_EQ(state.statusLines[0], c.line);
}

// The rows mix lines that move a stage with near misses. The scan line is compared whole, so a
// file name in it is enough to miss, while "xrefernce, TEST, DPF_RUNNING, MR_OKAY, , " contains
// the reference test's pattern and sets the second line. For the running colour test the code
// belongs to the pattern, as the row with Okay in place of MR_OKAY shows. Google Test takes the
// test names from the function at the end, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, StatusTable,
    ::testing::Values(
        StatusCase{"ScanRunning", "Top_High_Res, SCAN, DPF_RUNNING, MR_OKAY, , ", 0, 117, 0},
        StatusCase{"ScanPassed", "Top_High_Res, SCAN, DPF_PASSED, MR_OKAY, , ", 0, 118, res::kTickIcon},
        // The scan lines must match whole.
        StatusCase{"ScanWithAFile", "Top_High_Res, SCAN, DPF_PASSED, MR_OKAY, x, ", -1, 0, 0},
        StatusCase{"ScanFailedLeavesLineOne", "Top_High_Res, SCAN, DPF_FAILED, MR_NO_SCANNER, , ", -1, 0, 0},
        StatusCase{"RequiredScan", "Top_High_Res, REQSCAN, DPF_PASSED, MR_OKAY, , ", -1, 0, 0},
        StatusCase{"OtherScanName", "top_high_res, SCAN, DPF_RUNNING, MR_OKAY, , ", -1, 0, 0},
        StatusCase{"ReferenceRunning", "refernce, TEST, DPF_RUNNING, MR_OKAY, , ", 1, 119, 0},
        StatusCase{"ReferencePassed", "refernce, TEST, DPF_PASSED, MR_OKAY, , ", 1, 115, res::kTickIcon},
        StatusCase{"ReferenceFailed", "refernce, TEST, DPF_FAILED, MR_REFERENCE_TEST_FAILED, , ", 1, 108,
                   res::kCrossIcon},
        // "contains": a longer name ending in the item's name matches too.
        StatusCase{"ReferenceInALongerName", "xrefernce, TEST, DPF_RUNNING, MR_OKAY, , ", 1, 119, 0},
        StatusCase{"ReferenceAsRequiredTest", "refernce, REQTEST, DPF_FAILED, MR_OKAY, , ", -1, 0, 0},
        StatusCase{"MtfRunning", "mtf, TEST, DPF_RUNNING, MR_OKAY, , ", 2, 120, 0},
        StatusCase{"MtfPassed", "mtf, TEST, DPF_PASSED, MR_OKAY, , ", 2, 112, res::kTickIcon},
        StatusCase{"MtfFailed", "mtf, TEST, DPF_FAILED, MR_OKAY, , ", 2, 111, res::kCrossIcon},
        StatusCase{"ColorRunning", "color, TEST, DPF_RUNNING, MR_OKAY, , ", 3, 121, 0},
        StatusCase{"ColorPassed", "color, TEST, DPF_PASSED, MR_OKAY, , ", 3, 114, res::kTickIcon},
        StatusCase{"ColorFailed", "color, TEST, DPF_FAILED, MR_MTF_X_RED, , ", 3, 113, res::kCrossIcon},
        StatusCase{"ColorRunningWithACode", "color, TEST, DPF_RUNNING, Okay, , ", -1, 0, 0},
        StatusCase{"Unknown", "pickeep, TEST, DPF_PASSED, MR_OKAY, , ", -1, 0, 0},
        StatusCase{"Empty", "", -1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A configuration whose scan is written "reqscan" runs, but line 1 stays as
// Start left it.
TEST(MainDialogPresenter, RequiredScanLeavesLineOneUnchanged) {
  MainDialogPresenter presenter = Running();
  presenter.UpdateStatus("Top_High_Res, REQSCAN, DPF_RUNNING, MR_OKAY, , ");
  presenter.UpdateStatus("Top_High_Res, REQSCAN, DPF_PASSED, MR_OKAY, , ");
  EXPECT_EQ(presenter.State().lines[0], "");
  EXPECT_EQ(presenter.State().lineIcons[0], 0);
  EXPECT_EQ(presenter.State().statusLines.size(), 2u);
}

TEST(MainDialogPresenter, PassingRunShowsFourTicksAndTheCompleteText) {
  MainDialogPresenter presenter = Running();
  for (const char* item : {"Top_High_Res, SCAN", "refernce, TEST", "mtf, TEST", "color, TEST"}) {
    // Passed overwrites running on the same line: 117 becomes 118 on the first, for example. Two
    // reports for each of four items make the 8 status lines below.
    presenter.UpdateStatus(std::string(item) + ", DPF_RUNNING, MR_OKAY, , ");
    presenter.UpdateStatus(std::string(item) + ", DPF_PASSED, MR_OKAY, , ");
  }
  presenter.Finish(MR_OKAY, kNoErrors, "");
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.lines, (std::array<std::string, 4>{T(118), T(115), T(112), T(114)}));
  EXPECT_EQ(state.lineIcons, (std::array<int, 4>{res::kTickIcon, res::kTickIcon, res::kTickIcon, res::kTickIcon}));
  EXPECT_EQ(state.message, T(110));
  EXPECT_EQ(state.messageIcon, res::kTickIcon);
  EXPECT_EQ(state.statusLines.size(), 8u);
}

// A failing reference test stops the run: text 108 on line 2, then 109.
TEST(MainDialogPresenter, FailingReferenceTestEndsWithTheGeneralFailure) {
  MainDialogPresenter presenter = Running();
  presenter.UpdateStatus("Top_High_Res, SCAN, DPF_RUNNING, MR_OKAY, , ");
  presenter.UpdateStatus("Top_High_Res, SCAN, DPF_PASSED, MR_OKAY, , ");
  presenter.UpdateStatus("refernce, TEST, DPF_RUNNING, MR_OKAY, , ");
  presenter.UpdateStatus("refernce, TEST, DPF_FAILED, MR_REFERENCE_TEST_FAILED, , ");
  // Finish sets the message and its icon but leaves the stage lines, so the failing one stays
  // readable.
  presenter.Finish(MR_REFERENCE_TEST_FAILED, kNoErrors, "");
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.lines[1], T(108));
  EXPECT_EQ(state.lineIcons[1], res::kCrossIcon);
  EXPECT_EQ(state.message, T(109));
  EXPECT_EQ(state.messageIcon, res::kCrossIcon);
}

struct VerdictCase {
  MRESULT result;
  int text;
  int icon;
  std::string stopCause;  // what the user is told besides; "" nothing
};

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, FinishedStateShowsTheVerdictAndDone) {
  MainDialogPresenter presenter = Running();
  presenter.Finish(GetParam().result, kNoErrors, "");
  const MainDialogState& state = presenter.State();
  EXPECT_EQ(state.step, DialogStep::Finished);
  EXPECT_EQ(state.message, T(GetParam().text));
  EXPECT_EQ(state.messageIcon, GetParam().icon);
  EXPECT_FALSE(state.stepButtonShown);
  EXPECT_EQ(state.closeButton, T(123));
  EXPECT_EQ(state.stopCause, GetParam().stopCause);
}

// Text 110 goes with MR_OKAY, 107 with MR_REFER_XREF_OUT_OF_SPEC, and 109 with the other codes
// here. The cause stays empty for MR_OKAY, MR_FAILED_TEST and MR_MTF_X_RED; otherwise it is the
// code's text with its number, as in "MR_REFERENCE_TEST_FAILED (214)". An unknown code such as -1
// is still told by its number. The record is empty, so no file or key stands in front.
INSTANTIATE_TEST_SUITE_P(Results, Verdict,
                         ::testing::Values(
                             VerdictCase{MR_OKAY, 110, res::kTickIcon, ""},
                             VerdictCase{MR_FAILED_TEST, 109, res::kCrossIcon, ""},
                             // Measured codes above the verdict tell no stop either.
                             VerdictCase{MR_MTF_X_RED, 109, res::kCrossIcon, ""},
                             VerdictCase{MR_FILE_NOT_FOUND, 109, res::kCrossIcon,
                                         "Sorry, the file could not be found (104)"},
                             VerdictCase{MR_REFERENCE_TEST_FAILED, 109, res::kCrossIcon,
                                         "MR_REFERENCE_TEST_FAILED (214)"},
                             VerdictCase{MR_REFER_XREF_OUT_OF_SPEC, 107, res::kCrossIcon,
                                         "MR_REFER_XREF_OUT_OF_SPEC (706)"},
                             VerdictCase{-1, 109, res::kCrossIcon, "Unknown MRESULT (-1)"}));

// The cause names the file and key of the record; text of the system (109)
// stays the message.
TEST(MainDialogPresenter, StopNamesTheFileAndKeyOfTheRecord) {
  MainDialogPresenter presenter = Running();
  ErrorInfo errors{};
  SetErrorFile(errors, "C:\\util\\mtf.cfg");
  SetErrorKey(errors, "numareas");
  presenter.Finish(MR_BAD_PARAM, errors, "");
  // File, key and code text are joined by ": ", with the number last in brackets. In the Verdict
  // rows an empty record leaves out the separators too.
  EXPECT_EQ(presenter.State().stopCause, "C:\\util\\mtf.cfg: numareas: MR_BAD_PARAM (703)");
  EXPECT_EQ(presenter.State().message, T(109));
}

// A record whose file fills its whole array, without an end: the cause
// stops at the array's end.
TEST(MainDialogPresenter, StopCauseReadsNoFurtherThanTheRecordsFields) {
  MainDialogPresenter presenter = Running();
  ErrorInfo errors{};
  // Without a NUL in either array, the lengths can come only from the field sizes. The expected
  // text holds both fields in full: the cut at 255 that status lines get does not apply here.
  std::memset(errors.file, 'f', sizeof errors.file);
  std::memset(errors.key, 'k', sizeof errors.key);
  presenter.Finish(MR_FILE_NOT_FOUND, errors, "");
  EXPECT_EQ(presenter.State().stopCause, std::string(sizeof errors.file, 'f') + ": " +
                                             std::string(sizeof errors.key, 'k') +
                                             ": Sorry, the file could not be found (104)");
}

// The page is offered by its host path; when the desktop cannot open it the
// user is told where it is.
TEST(MainDialogPresenter, RunPageByItsHostPath) {
  MainDialogPresenter presenter = Running();
  presenter.Finish(MR_OKAY, kNoErrors, "C:\\diag\\Diag\\L0001234.html");
  const std::string page = presenter.State().reportPage;
  // The front of the path depends on where drive C: lies on the host, so only its end is compared,
  // with forward slashes on any system.
  EXPECT_TRUE(std::filesystem::path(page).generic_string().ends_with("/diag/Diag/L0001234.html")) << page;
  EXPECT_EQ(presenter.State().reportNotOpened, "");
  presenter.ReportNotOpened();
  EXPECT_TRUE(presenter.State().reportNotOpened.ends_with(page)) << presenter.State().reportNotOpened;
}

TEST(MainDialogPresenter, NoPageNoPath) {
  MainDialogPresenter presenter = Running();
  // An empty page must stay empty instead of becoming the path of some folder.
  presenter.Finish(MR_FILE_NOT_FOUND, kNoErrors, "");
  EXPECT_EQ(presenter.State().reportPage, "");
}

TEST(MainDialogPresenter, NoAboutItemWithoutItsText) {
  // Only the About text is emptied, so an empty answer can come from nothing else.
  MainDialogPresenter presenter([](int id) { return id == res::kAboutMenuItem ? std::string() : T(id); });
  EXPECT_EQ(presenter.AboutMenuText(), "");
}

}  // namespace
