#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/error_info.h"
#include "common/mresult.h"
#include "plugin_api/status_sink.h"
#include "testhandler/run_record.h"

// What a run left beside its results file.
struct RunFiles {
  std::string report;  // the page; empty when none was written
  std::vector<std::string> notes;  // what could not be kept as it should
};

// One press of Start: a test handler on the working directory's drive reads
// "\util\testy.alf" below that directory and runs all its items, reporting
// to `sink`, then keeps the run (KeepRun). Returns 0 when everything passed,
// MR_FAILED_TEST when a measured test failed, else the code that stopped the
// configuration or the run; `errors` holds the last item's record.
MRESULT RunDiagnostics(StatusSink& sink, ErrorInfo& errors, RunFiles* files = nullptr);

// Beside the run's results file: its line in history.csv, its record and
// its page, made by program `version`. Nothing for a run without a results file.
RunFiles KeepRun(RunRecord run, std::string_view version);

// Makes the page of the run whose results file is `textFilePath` again from
// the record kept beside it. False, with the reason in `message`, when the
// record is missing or damaged or the page cannot be written.
bool RebuildRunReport(std::string_view textFilePath, std::string& reportPath, std::string& message);
