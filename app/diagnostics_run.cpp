/*
 * Reads the configuration below the current directory, runs its items and keeps the run, in that
 * order, and returns the result of the reading or the run.
 */
#include "app/diagnostics_run.h"

#include <string>

#include "platform/paths.h"
#include "testhandler/test_handler.h"

std::string ConfigurationPath() { return platform::JoinPath(platform::CurrentDirectory(), "util\\testy.alf"); }

MRESULT RunDiagnostics(StatusSink& sink, ErrorInfo& errors, RunFiles* files) {
  const std::string folder = platform::CurrentDirectory();
  const std::string config = ConfigurationPath();
  TestHandler handler(std::string(1, folder.empty() ? 'C' : folder[0]));
  ClearErrorInfo(errors);
  MRESULT result = handler.ReadConfig(config.c_str(), errors);
  if (result == MR_OKAY) {
    result = handler.Run("All", sink, errors);
    // A failed run is kept as well; only a configuration that cannot be read leaves `files`
    // untouched.
    RunFiles kept = KeepRun(handler.LastRun(), SCANVET_VERSION);
    if (files) *files = std::move(kept);
  }
  return result;
}
