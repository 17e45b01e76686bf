#include "app/startup.h"

#include <vector>

#include "app/diagnostics_run.h"
#include "app/installed_files.h"
#include "app/resource_library.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "scanner/scanner.h"
#include "scanner/scanner_models.h"

namespace {

constexpr const char* kDiagFolder = "c:\\diag";
constexpr const char* kFileReport = "c:\\diag\\filerpt.txt";

}  // namespace

std::string NotInstallationFolderMessage(const std::string& configPath) {
  return "Cannot find the test configuration " + configPath + " (" + platform::ShownPath(configPath) +
         ").\nscanvet runs in its installation folder: start it there, or name that folder with -C DIR.";
}

StartupOutcome RunStartup(StartupUi& ui, ResourceLibrary& resources) {
  if (!resources.Load()) {
    ui.ShowLibraryMissing(LibraryMissingMessage(resources.ErrorCode()));
    return StartupOutcome::LibraryMissing;
  }
  // A library that lacks a text or picture is refused here, by id, rather
  // than showing gaps later.
  const std::vector<std::string> missing = resources.MissingResources();
  if (!missing.empty()) {
    ui.ShowLibraryMissing(LibraryDamagedMessage(missing));
    return StartupOutcome::LibraryMissing;
  }
  // Started anywhere else, the run could only fail, after leaving a stray
  // diag folder behind: refuse before anything is written.
  const std::string config = ConfigurationPath();
  platform::FileStatus status;
  if (!platform::GetFileStatus(config, status) || status.isDirectory) {
    ui.ShowNotInstallationFolder(NotInstallationFolderMessage(config));
    return StartupOutcome::NotInstallationFolder;
  }
  if (!ui.ClaimSingleInstance()) return StartupOutcome::AlreadyRunning;

  platform::CreateDirectory(kDiagFolder);  // an existing folder is fine
  const std::string list = InstalledFileListPath();
  WriteInstalledFileReport(list, kFileReport);

  // The first scanner checks the scanner out for the whole process.
  ScannerHandle scanner;
  CreateScanner(scanner);
  std::string supported;
  if (ReadSupportedModel(list, supported)) {
    const int model = scanner ? scanner->Connection().GetModel() : 0;
    if (supported != ModelDisplayText(model) && ui.WrongModelEndsProgram()) return StartupOutcome::WrongModel;
  }
  ui.RunMainDialog();
  ReleaseScanner(scanner);
  return StartupOutcome::MainDialogClosed;
}
