#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testhandler/run_record.h"

// The run's page for people and what it is made from, kept beside the
// run's results file: the page itself, the run's record (so the page can be
// made again) and its line in history.csv.

// What a run left beside its results file.
struct RunFiles {
  std::string report;  // the page; empty when none was written
  std::vector<std::string> notes;  // what could not be kept as it should
};

// Beside the run's results file: its line in history.csv, its record and
// its page, made by program `version`. Nothing for a run without a results file.
RunFiles KeepRun(RunRecord run, std::string_view version);

// Makes the page of the run whose results file is `textFilePath` again from
// the record kept beside it. False, with the reason in `message`, when the
// record is missing or damaged or the page cannot be written.
bool RebuildRunReport(std::string_view textFilePath, std::string& reportPath, std::string& message);
