#pragma once

#include <string>

class ResourceLibrary;

// What a front end shows during start-up.
class StartupUi {
 public:
  virtual ~StartupUi() = default;
  // A message with an OK button: the resource library is missing or damaged.
  virtual void ShowLibraryMissing(const std::string& message) = 0;
  // A message with an OK button: the working directory is not an
  // installation folder.
  virtual void ShowNotInstallationFolder(const std::string& message) = 0;
  // True when this is the only running copy; false when another copy runs
  // and was asked to come forward.
  virtual bool ClaimSingleInstance() = 0;
  // The wrong-model dialog: true when the user chose OK (the program ends),
  // false when it was closed otherwise (the program goes on).
  virtual bool WrongModelEndsProgram() = 0;
  // The main dialog, modal, until the user closes it.
  virtual void RunMainDialog() = 0;
};

enum class StartupOutcome { LibraryMissing, NotInstallationFolder, AlreadyRunning, WrongModel, MainDialogClosed };

// The program's start-up in the working directory, which is the installation
// folder: the resource library, the configuration that makes the folder an
// installation (nothing is written in any other), one running copy, the report on the
// installed files in "c:\diag\filerpt.txt", the scanner kept for the whole
// dialog, the model check, then the main dialog.
StartupOutcome RunStartup(StartupUi& ui, ResourceLibrary& resources);

// What the user is told when the working directory lacks the configuration
// at `configPath` (drive form): the file, by its host path too, and how to
// run in the installation folder.
std::string NotInstallationFolderMessage(const std::string& configPath);
