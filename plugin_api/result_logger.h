#pragma once

#include "common/error_info.h"
#include "common/mresult.h"

// The run's logger as a plug-in sees it. A plug-in compiles against this
// header alone and reaches the program's logger only through these virtual
// operations, whose order never changes: ReadSettings, WriteLine,
// SaveToTextFile, then the destructor.
class ResultLogger {
 public:
  ResultLogger() = default;
  ResultLogger(const ResultLogger&) = delete;
  ResultLogger& operator=(const ResultLogger&) = delete;

  // Reads "[LOGGER_SECTION]"; failures go into `errors`.
  virtual void ReadSettings(const char* settingsPath, ErrorInfo& errors) = 0;
  // Writes one report line (without its newline) while text output is on:
  // MR_FILE_NOT_FOUND when no file is open.
  virtual MRESULT WriteLine(const char* text) = 0;
  // Whether report lines go into the run's text file.
  virtual bool SaveToTextFile() const = 0;
  virtual ~ResultLogger() = default;
};
