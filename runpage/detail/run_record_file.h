#pragma once

#include <string>
#include <string_view>

#include "testhandler/run_record.h"

// The run's record kept beside its results file, so that its page can be
// made again without the run: a text file of tab-separated lines, pictures
// inline in base64.

// The results file's path with ".record" in place of its extension.
std::string RunRecordPath(std::string_view textFilePath);

// `run` and the program `version` that made it, as the file holds them.
std::string RunRecordText(const RunRecord& run, std::string_view version);

// Reads a record back. False, with the line and what is wrong in `problem`,
// when the text is not a whole record.
bool ParseRunRecord(std::string_view text, RunRecord& run, std::string& version, std::string& problem);
