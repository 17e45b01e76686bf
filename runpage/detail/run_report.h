#pragma once

#include <string>
#include <string_view>

#include "testhandler/run_record.h"

// The page written beside a run's results text file: the verdict, one row
// per stage, each test's measured values against their limits, the scans'
// settings, the scanner and the program. One self-contained HTML file that
// needs no network and no script.

// The page of the `run`-th run (from 1) written to the results file.
std::string RunReportPath(std::string_view textFilePath, int run);

// The whole page of `run`, made by program `version`.
std::string RunReportHtml(const RunRecord& run, std::string_view version);

// Writes the page of `run`, made by program `version`, beside its results
// file as the `ordinal`-th run written to it, whole or not at all. False
// when the run opened no results file or the page could not be written.
bool WriteRunReport(const RunRecord& run, std::string_view version, int ordinal);
