#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>
#include <iostream>
#include <string>
#include <vector>

#include "app/diagnostics_run.h"
#include "app/dialog_status_sink.h"
#include "app/front_ends.h"
#include "app/main_dialog_presenter.h"
#include "app/resource_ids.h"
#include "app/resource_library.h"
#include "app/startup.h"
#include "app/text/terminal_picture.h"
#include "imaging/png_writer.h"
#include "platform/paths.h"
#include "platform/ui_services.h"
#include "platform/whole_file.h"

namespace {

// Exit codes of the terminal front end.
constexpr int kPassed = 0;
constexpr int kTestFailed = 1;
constexpr int kRunStopped = 2;
constexpr int kWrongModel = 3;
constexpr int kCannotStart = 4;  // no resource library, or not an installation folder

// The run's page, by its host path, for the user to open.
void PrintReportPath(const std::string& page) {
  std::cout << "Run report: " << platform::ShownPath(page) << "\n";
}

// Wrong-model dialog: its one text item.
constexpr int kWrongModelText = 1170;
constexpr int kProgressWidth = 40;

// The step pictures: their width in the terminal, the blank between two, and
// the files they go to when it cannot draw them.
constexpr int kPictureColumns = 40;
constexpr int kPictureGap = 10;
constexpr const char* kTestImageFile = "c:\\diag\\test_image.png";
constexpr const char* kTestPositionFile = "c:\\diag\\test_position.png";

// Messages of non-UI code go to the error output; the terminal answers none.
class TerminalUi : public platform::UiServices {
 public:
  platform::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                      platform::MessageButtons buttons) override {
    std::cerr << caption << ": " << text << "\n";
    return UiServices::ShowMessage(text, caption, buttons);
  }
};

const char* Mark(int icon) {
  if (icon == res::kTickIcon) return "[ok]";
  if (icon == res::kCrossIcon) return "[XX]";
  return "[..]";
}

// The main dialog in the terminal: step texts, stage lines as they change,
// a progress bar when the output is a terminal, and the verdict.
class TerminalDialog : public StatusListener {
 public:
  TerminalDialog(const ResourceLibrary& resources, const CommandLine& line)
      : m_resources(resources),
        m_line(line),
        m_presenter([&resources](int id) { return resources.Text(id); }),
        m_tty(::isatty(STDOUT_FILENO) != 0) {}

  int Run() {
    for (int step = 0; step < 2; ++step) {
      ShowStep();
      // A log keeps the steps' texts apart by a blank line; a user presses Enter.
      if (m_line.batch) {
        std::cout << "\n";
      } else {
        WaitForEnter(m_presenter.State().stepButton);
      }
      m_presenter.PressStep();
    }

    DialogStatusSink sink(this);
    ErrorInfo errors;
    RunFiles files;
    const MRESULT result = RunDiagnostics(sink, errors, &files);
    EndProgress();
    m_presenter.Finish(result, errors, files.report);
    const MainDialogState& state = m_presenter.State();
    // Right below the stage line it stopped at, so none is left unexplained.
    if (!state.stopCause.empty()) {
      std::cout.flush();
      std::cerr << "scanvet: " << state.stopCause << "\n" << std::flush;
    }
    std::cout << "\n" << Mark(state.messageIcon) << " " << state.message << "\n";
    for (const std::string& note : files.notes) std::cerr << "scanvet: " << note << "\n";
    if (!files.report.empty()) PrintReportPath(files.report);
    if (result == MR_OKAY) return kPassed;
    return result == MR_FAILED_TEST ? kTestFailed : kRunStopped;
  }

  void OnStatusLine(const std::string& line) override {
    EndProgress();
    if (m_line.verbose) std::cout << "  " << line << "\n";
    const MainDialogState before = m_presenter.State();
    m_presenter.UpdateStatus(line);
    const MainDialogState& after = m_presenter.State();
    for (int stage = 0; stage < MainDialogState::kStages; ++stage) {
      if (after.lines[stage] != before.lines[stage] || after.lineIcons[stage] != before.lineIcons[stage])
        std::cout << Mark(after.lineIcons[stage]) << " " << after.lines[stage] << "\n";
    }
    std::cout.flush();
    DrawProgress();
  }

  void OnProgress(int percent) override {
    m_percent = percent;
    DrawProgress();
  }

 private:
  void ShowStep() const {
    const MainDialogState& state = m_presenter.State();
    std::cout << state.message << "\n\n" << state.lines[0] << "\n";
    ShowPictures(state);
  }

  // The step's pictures side by side as in the dialog: drawn when the
  // terminal shows colour, else written beside the results as a PNG file
  // whose path is printed.
  void ShowPictures(const MainDialogState& state) const {
    std::vector<RgbPicture> pictures;
    for (int id : {state.smallPicture, state.largePicture}) {
      RgbPicture picture;
      const auto png = id == 0 ? std::nullopt : m_resources.Image(id);
      if (png && DecodePng(*png, picture)) pictures.push_back(std::move(picture));
    }
    if (pictures.empty()) return;
    const RgbPicture shown = SideBySide(pictures, kPictureGap);
    if (TerminalShowsColour(m_tty, std::getenv("TERM"), std::getenv("COLORTERM"))) {
      std::cout << HalfBlockArt(shown, kPictureColumns);
      return;
    }
    const PngSource source{shown.pixels.data(), shown.width, shown.height, size_t(shown.width) * 3, PngSamples::kRgb};
    std::vector<uint8_t> png;
    const std::string path = state.step == DialogStep::First ? kTestImageFile : kTestPositionFile;
    if (EncodePng(source, png) != MR_OKAY ||
        !platform::ReplaceWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())))
      return;
    std::cout << "(the picture: " << platform::ShownPath(path) << ")\n";
  }

  void WaitForEnter(const std::string& button) const {
    std::string label;
    for (char c : button)
      if (c != '&') label += c;
    std::cout << "Press Enter to " << label << "... " << std::flush;
    std::string ignored;
    std::getline(std::cin, ignored);
    std::cout << "\n";
  }

  void DrawProgress() {
    if (!m_tty) return;
    const int filled = m_percent * kProgressWidth / 100;
    std::cout << "\r[" << std::string(filled, '#') << std::string(kProgressWidth - filled, ' ') << "] "
              << m_percent << "%" << std::flush;
    m_barShown = true;
  }

  void EndProgress() {
    if (!m_barShown) return;
    std::cout << "\r" << std::string(kProgressWidth + 8, ' ') << "\r" << std::flush;
    m_barShown = false;
  }

  const ResourceLibrary& m_resources;
  const CommandLine& m_line;
  MainDialogPresenter m_presenter;
  bool m_tty;
  bool m_barShown = false;
  int m_percent = 0;
};

class TerminalStartup : public StartupUi {
 public:
  TerminalStartup(const ResourceLibrary& resources, const CommandLine& line)
      : m_resources(resources), m_line(line) {}

  void ShowLibraryMissing(const std::string& message) override { std::cerr << message << "\n"; }

  void ShowNotInstallationFolder(const std::string& message) override {
    std::cerr << "scanvet: " << message << "\n";
  }

  // There is no window to bring forward: several terminal runs may coexist.
  bool ClaimSingleInstance() override { return true; }

  bool WrongModelEndsProgram() override {
    std::cout << WrongModelText() << "\n";
    if (m_line.ignoreModel) return false;
    if (m_line.batch) return true;
    std::cout << "Press Enter for OK (ends the program), or type c and Enter to go on... " << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    return answer != "c" && answer != "C";
  }

  void RunMainDialog() override {
    TerminalDialog dialog(m_resources, m_line);
    m_exitCode = dialog.Run();
  }

  int ExitCode() const { return m_exitCode; }

 private:
  std::string WrongModelText() const {
    const ScanvetResDialogTemplate* dialog = m_resources.Dialog(res::kWrongModelDialog);
    for (int i = 0; dialog && i < dialog->item_count; ++i)
      if (dialog->items[i].id == kWrongModelText) return dialog->items[i].text;
    return {};
  }

  const ResourceLibrary& m_resources;
  const CommandLine& m_line;
  int m_exitCode = kPassed;
};

}  // namespace

int RunTerminalFrontEnd(const CommandLine& line) {
  if (line.help || !line.error.empty() || !line.others.empty()) {
    if (!line.error.empty()) std::cerr << "scanvet: " << line.error << "\n";
    for (const std::string& other : line.others) std::cerr << "scanvet: unknown option " << other << "\n";
    // Asked for, the usage is the answer; after a wrong line, the error.
    const bool wrong = !line.error.empty() || !line.others.empty();
    (wrong ? std::cerr : std::cout) << kUsage;
    return wrong ? kRunStopped : kPassed;
  }
  if (!line.report.empty()) {
    std::vector<std::string> pages;
    std::string message;
    const bool rebuilt = RebuildRunReports(line.report, pages, message);
    for (const std::string& page : pages) PrintReportPath(page);
    if (!rebuilt) {
      std::cerr << "scanvet: " << message << "\n";
      return kRunStopped;
    }
    return kPassed;
  }
  TerminalUi ui;
  platform::SetUi(&ui);
  ResourceLibrary resources;
  TerminalStartup startup(resources, line);
  const StartupOutcome outcome = RunStartup(startup, resources);
  platform::SetUi(nullptr);
  switch (outcome) {
    case StartupOutcome::LibraryMissing:
    case StartupOutcome::NotInstallationFolder: return kCannotStart;
    case StartupOutcome::WrongModel: return kWrongModel;
    case StartupOutcome::AlreadyRunning: return kPassed;
    case StartupOutcome::MainDialogClosed: break;
  }
  return startup.ExitCode();
}
