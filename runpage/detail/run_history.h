#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testhandler/run_record.h"

// history.csv in the results folder: one line per run (time, model, verdict,
// then each measured value), so that a slowly degrading scanner shows before
// it fails.

// How many runs the page's history shows, this one last.
inline constexpr size_t kHistoryRuns = 30;

// When a run started, as history.csv and the page give it: "YYYY-MM-DD HH:MM:SS", local time.
std::string RunTimeText(std::time_t time);

// history.csv in the folder of the results file.
std::string HistoryPath(std::string_view textFilePath);

// The run's measured values under their column names. The names depend on
// the configuration only, so every run of it fills the same columns.
std::vector<std::pair<std::string, double>> HistoryValues(const RunRecord& run);

// Adds the run to the history file at `path` and returns the last
// kHistoryRuns runs. New columns are added to the file with the old lines
// kept. A file that cannot be read as a history is kept aside under another
// name and a new one started; `note` then says so (else it is left empty).
RunHistory AddToHistory(std::string_view path, const RunRecord& run, std::string& note);

// The text of a history file. False, with the line and what is wrong in
// `problem`, when it is not one.
bool ParseHistory(std::string_view text, RunHistory& history, std::string& problem);
