#pragma once

#include <string>
#include <string_view>

#include "testhandler/run_record.h"

// The run's record kept beside its results file, so that its page can be
// made again without the run: a text file of tab-separated lines, pictures
// inline in base64.

// A file of the `run`-th run (from 1) written to the results file at
// `textFilePath`: its path with `extension` in place of its own, the first
// run's as it is, a later run's with "-2", "-3", ... before the extension.
// Runs in the same minute share the results file but not their pages.
std::string RunFilePath(std::string_view textFilePath, int run, std::string_view extension);

// The record of the `run`-th run written to the results file.
std::string RunRecordPath(std::string_view textFilePath, int run);

// `run` and the program `version` that made it, as the file holds them.
std::string RunRecordText(const RunRecord& run, std::string_view version);

// Reads a record back. False, with the line and what is wrong in `problem`,
// when the text is not a whole record.
bool ParseRunRecord(std::string_view text, RunRecord& run, std::string& version, std::string& problem);
