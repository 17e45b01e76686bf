/*
 * Runs start-up under Qt, answering its questions with message boxes and modal dialogs, and turns
 * the outcome into an exit code. That code is 4 when the library is missing or the folder is
 * wrong, else 0; a test verdict does not reach it. The objects are locals of one function, so
 * their order of declaration decides which outlives which.
 */
#include <QApplication>
#include <QMessageBox>

#include "app/front_ends.h"
#include "app/qt/main_dialog.h"
#include "app/qt/qt_ui_services.h"
#include "app/qt/wrong_model_dialog.h"
#include "app/startup.h"
#include "platform/qt/single_instance.h"

namespace {

// No resource library, or not an installation folder.
constexpr int kCannotStartExit = 4;

// Holds the library by reference, so the library must outlive it.
class DialogStartup : public StartupUi {
 public:
  explicit DialogStartup(const ResourceLibrary& resources) : m_resources(resources), m_instance("scanvet") {}

  void ShowLibraryMissing(const std::string& message) override {
    QMessageBox::critical(nullptr, "scanvet", QString::fromStdString(message));
  }

  void ShowNotInstallationFolder(const std::string& message) override {
    QMessageBox::critical(nullptr, "scanvet", QString::fromStdString(message));
  }

  bool ClaimSingleInstance() override { return m_instance.Claim(); }

  bool WrongModelEndsProgram() override {
    WrongModelDialog dialog(m_resources);
    m_instance.SetWindow(&dialog);
    // Only Accepted ends the program; any other way out of the dialog lets it go on.
    const bool ends = dialog.exec() == QDialog::Accepted;
    // The dialog lives on the stack, so its pointer is withdrawn before it is destroyed.
    m_instance.SetWindow(nullptr);
    return ends;
  }

  void RunMainDialog() override {
    MainDialog dialog(m_resources);
    m_instance.SetWindow(&dialog);
    dialog.exec();
    m_instance.SetWindow(nullptr);
  }

 private:
  const ResourceLibrary& m_resources;
  platform::SingleInstance m_instance;
};

}  // namespace

int RunDialogFrontEnd(int argc, char** argv) {
  // Qt needs the application object before any widget, and as the first local it is also destroyed
  // last.
  QApplication application(argc, argv);
  QtUiServices ui;
  platform::SetUi(&ui);
  ResourceLibrary resources;
  DialogStartup startup(resources);
  const StartupOutcome outcome = RunStartup(startup, resources);
  // `ui` is a local too: unregistering it here leaves no pointer to it behind after the return.
  platform::SetUi(nullptr);
  const bool cannotStart =
      outcome == StartupOutcome::LibraryMissing || outcome == StartupOutcome::NotInstallationFolder;
  return cannotStart ? kCannotStartExit : 0;
}
