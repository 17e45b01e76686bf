#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/error_info.h"
#include "common/mresult.h"

// The guided main dialog without a toolkit: its steps, texts, stage lines,
// pictures and verdict. Views show State() after every call and hand the
// user's presses back; they decide nothing themselves.

enum class DialogStep { First, Second, Running, Finished };

// What the dialog shows. Pictures and icons are resource ids, 0 for none.
struct MainDialogState {
  static constexpr int kStages = 4;  // scanning, test image, MTF, colour

  DialogStep step = DialogStep::First;
  std::string message;
  int messageIcon = 0;
  std::array<std::string, kStages> lines;
  std::array<int, kStages> lineIcons{};
  int largePicture = 0;
  int smallPicture = 0;
  int arrowIcon = 0;
  std::string stepButton;
  bool stepButtonShown = true;
  std::string closeButton;  // "" keeps the layout's own text
  // Why the run stopped on an error, in one line; "" when it ran to its end.
  std::string stopCause;
  // The run's page by its host path, "" when the run wrote none; and what
  // to tell the user when the desktop could not open it.
  std::string reportPage;
  std::string reportNotOpened;
  // Every status line of the run, in order (the dialog's hidden list).
  std::vector<std::string> statusLines;
};

class MainDialogPresenter {
 public:
  // Texts of the resource library by id.
  using Texts = std::function<std::string(int id)>;

  explicit MainDialogPresenter(Texts texts);

  const MainDialogState& State() const { return m_state; }

  // The About item of the system menu; "" when there is none.
  std::string AboutMenuText() const;

  // The step button. At the first step it moves to the second and returns
  // false. Otherwise it clears the dialog for the run and returns true: the
  // caller then runs the tests, feeding UpdateStatus, and ends with Finish.
  // Ignored (false) while running and after the run.
  bool PressStep();

  // One status line of the run: updates the stage lines it names.
  void UpdateStatus(const std::string& line);

  // The run's result: the verdict, and the dialog's finished state. A code
  // below MR_FAILED_TEST stopped the run: its cause is taken from `errors`.
  // `reportPage` is the page the run wrote, in drive form, "" for none.
  void Finish(MRESULT result, const ErrorInfo& errors, const std::string& reportPage);

  // The desktop could not open the run's page: the user is told where it is.
  void ReportNotOpened();

  // The dialog may be closed at any time but during the run.
  bool MayClose() const { return m_state.step != DialogStep::Running; }

 private:
  void SetLine(int stage, int text, int icon = 0);

  Texts m_texts;
  MainDialogState m_state;
};
