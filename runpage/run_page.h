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
// its page, made by program `version`; a later run written to the same
// results file keeps its own (L0001217-2.html beside L0001217.html).
// Nothing for a run without a results file.
RunFiles KeepRun(RunRecord run, std::string_view version);

// Makes the pages of every run written to the results file `textFilePath`
// (runs in the same minute share it) again from the records kept beside it,
// first run first, into `reportPaths`. False, with the reasons in `message`,
// when a record is missing or damaged or a page cannot be written; the
// pages that could be made are made all the same.
bool RebuildRunReports(std::string_view textFilePath, std::vector<std::string>& reportPaths, std::string& message);
