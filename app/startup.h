#pragma once

#include <string>

class ResourceLibrary;

// What a front end shows during start-up.
class StartupUi {
 public:
  virtual ~StartupUi() = default;
  // A message with an OK button: the resource library is missing or damaged.
  virtual void ShowLibraryMissing(const std::string& message) = 0;
  // True when this is the only running copy; false when another copy runs
  // and was asked to come forward.
  virtual bool ClaimSingleInstance() = 0;
  // The wrong-model dialog: true when the user chose OK (the program ends),
  // false when it was closed otherwise (the program goes on).
  virtual bool WrongModelEndsProgram() = 0;
  // The main dialog, modal, until the user closes it.
  virtual void RunMainDialog() = 0;
};

enum class StartupOutcome { LibraryMissing, AlreadyRunning, WrongModel, MainDialogClosed };

// The program's start-up in the working directory, which is the installation
// folder: the resource library, one running copy, the report on the
// installed files in "c:\diag\filerpt.txt", the scanner kept for the whole
// dialog, the model check, then the main dialog.
StartupOutcome RunStartup(StartupUi& ui, ResourceLibrary& resources);
