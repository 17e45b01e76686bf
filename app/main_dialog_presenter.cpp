/*
 * Holds all that the dialog shows and moves it through its steps up to the verdict. PressStep
 * leads from the first step to the second and into the run, UpdateStatus changes stage lines by a
 * table of text rules, and Finish closes the sequence. Texts come through the function given to
 * the constructor, so whatever that function refers to must live as long as the presenter. There
 * is no locking: calls have to come from one thread.
 */
#include "app/main_dialog_presenter.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "app/resource_ids.h"
#include "common/stop_cause.h"
#include "platform/paths.h"

namespace {

enum class Match { Equals, Contains };

// A stage line's reaction to one status line. An entry marked `otherwise`
// is looked at only when the entry before it did not match.
struct StatusRule {
  Match match;
  std::string_view text;
  bool otherwise;
  // Index into `lines` and `lineIcons`, so it must stay below kStages.
  int stage;
  int lineText;
  // 0 leaves the icon that the stage already has.
  int icon;
};

// Each failure rule must directly follow its success rule, because `otherwise` looks at the entry
// just before. The texts have to agree with ComposeStatusLine to the letter. For example,
// "left_mtf, TEST, DPF_FAILED, ..." contains the text of the MTF failure rule, so stage 2 gets
// that text and a cross.
constexpr StatusRule kRules[] = {
    {Match::Equals, "Top_High_Res, SCAN, DPF_RUNNING, MR_OKAY, , ", false, 0, res::kScanning, 0},
    {Match::Equals, "Top_High_Res, SCAN, DPF_PASSED, MR_OKAY, , ", false, 0, res::kScanningPassed,
     res::kTickIcon},
    {Match::Contains, "refernce, TEST, DPF_RUNNING, MR_OKAY, , ", false, 1, res::kLookingForTestImage, 0},
    {Match::Contains, "refernce, TEST, DPF_PASSED, MR_OKAY,", false, 1, res::kTestImageFound,
     res::kTickIcon},
    {Match::Contains, "refernce, TEST, DPF_FAILED,", true, 1, res::kTestImageNotFound, res::kCrossIcon},
    {Match::Contains, "mtf, TEST, DPF_RUNNING, MR_OKAY,", false, 2, res::kPerformingMtf, 0},
    {Match::Contains, "mtf, TEST, DPF_PASSED, MR_OKAY,", false, 2, res::kMtfPassed, res::kTickIcon},
    {Match::Contains, "mtf, TEST, DPF_FAILED,", true, 2, res::kMtfFailed, res::kCrossIcon},
    {Match::Contains, "color, TEST, DPF_RUNNING, MR_OKAY,", false, 3, res::kPerformingColor, 0},
    {Match::Contains, "color, TEST, DPF_PASSED, MR_OKAY,", false, 3, res::kColorPassed, res::kTickIcon},
    {Match::Contains, "color, TEST, DPF_FAILED,", true, 3, res::kColorFailed, res::kCrossIcon},
};

// A text field of the record, never read past its array.
template <size_t N>
std::string_view Field(const char (&text)[N]) {
  return std::string_view(text, ::strnlen(text, N));
}

bool Matches(const StatusRule& rule, std::string_view line) {
  return rule.match == Match::Equals ? line == rule.text : line.find(rule.text) != std::string_view::npos;
}

}  // namespace

MainDialogPresenter::MainDialogPresenter(Texts texts) : m_texts(std::move(texts)) {
  m_state.message = m_texts(res::kLocateTestImage);
  m_state.lines[0] = m_texts(res::kTestImageLooksLike);
  m_state.largePicture = res::kTestImagePicture;
  m_state.messageIcon = res::kHandDownIcon;
  m_state.stepButton = m_texts(res::kContinue);
}

std::string MainDialogPresenter::AboutMenuText() const { return m_texts(res::kAboutMenuItem); }

bool MainDialogPresenter::PressStep() {
  // A late or repeated press can neither start a second run nor disturb the verdict.
  if (m_state.step == DialogStep::Running || m_state.step == DialogStep::Finished) return false;
  // The button's text decides, as the user sees it: up to 255 characters.
  if (m_state.stepButton.substr(0, 255) == m_texts(res::kContinue).substr(0, 255)) {
    m_state.step = DialogStep::Second;
    m_state.messageIcon = 0;
    m_state.message = m_texts(res::kPlaceTestImage);
    m_state.lines[0] = m_texts(res::kCorrectPosition);
    // The next press finds this text instead of kContinue and so starts the run; the two texts
    // must therefore differ within their first 255 characters.
    m_state.stepButton = m_texts(res::kStart);
    m_state.lines[1].clear();
    m_state.largePicture = res::kScannerGlassPicture;
    m_state.smallPicture = res::kSmallTestImagePicture;
    m_state.arrowIcon = res::kArrowRightIcon;
    return false;
  }
  // Set before returning true, so that MayClose already refuses and further presses are ignored
  // when the caller starts the run.
  m_state.step = DialogStep::Running;
  m_state.message.clear();
  for (std::string& line : m_state.lines) line.clear();
  m_state.lineIcons = {};
  m_state.arrowIcon = 0;
  m_state.largePicture = 0;
  m_state.smallPicture = 0;
  return true;
}

void MainDialogPresenter::UpdateStatus(const std::string& line) {
  bool previousMatched = false;
  for (const StatusRule& rule : kRules) {
    const bool matched = !(rule.otherwise && previousMatched) && Matches(rule, line);
    if (matched) SetLine(rule.stage, rule.lineText, rule.icon);
    // Remembers this entry only, not an earlier one: a match further up the table does not hold
    // back an `otherwise` rule.
    previousMatched = matched;
  }
  // Lines that match no rule are kept too. The list only grows, which lets a view add just the
  // entries it has not shown yet.
  m_state.statusLines.push_back(line);
}

void MainDialogPresenter::SetLine(int stage, int text, int icon) {
  m_state.lines[stage] = m_texts(text);
  // A running line thus changes the text alone: if a stage with a tick runs again, the tick stays
  // until a later rule sets another icon.
  if (icon != 0) m_state.lineIcons[stage] = icon;
}

void MainDialogPresenter::Finish(MRESULT result, const ErrorInfo& errors, const std::string& reportPage) {
  // Measured failures are told by the stage lines; anything below them
  // stopped the run, and the user needs its cause to mend it.
  if (result != MR_OKAY && result < MR_FAILED_TEST)
    m_state.stopCause = StopCause(result, Field(errors.file), Field(errors.key));
  // The page arrives in drive form, while the desktop needs the host's path.
  if (!reportPage.empty()) m_state.reportPage = platform::ResolvePath(reportPage);
  if (result == MR_OKAY) {
    m_state.message = m_texts(res::kAllPassed);
    m_state.messageIcon = res::kTickIcon;
  } else {
    m_state.messageIcon = res::kCrossIcon;
    // A target out of position gets its own advice, since the user can put that right; other
    // failures share one text.
    m_state.message = m_texts(result == MR_REFER_XREF_OUT_OF_SPEC ? res::kStraightenTarget : res::kTestsFailed);
  }
  // No method leaves this step again, so one presenter serves one run.
  m_state.step = DialogStep::Finished;
  m_state.stepButtonShown = false;
  m_state.closeButton = m_texts(res::kDone);
}

void MainDialogPresenter::ReportNotOpened() {
  // Uses the path stored by Finish, so it belongs after that call.
  m_state.reportNotOpened = "The run report could not be opened here; it is " + m_state.reportPage;
}
