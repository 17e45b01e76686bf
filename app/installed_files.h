#pragma once

#include <string>

// The installed-file list "\util\file.lst" below the working directory: line
// 1 names the scanner model the installation is for, line 2 the number of
// entries, then four lines per entry (location keyword, file name, size in
// bytes, one unused line).

// The list below the current directory, in drive form.
std::string InstalledFileListPath();

// Writes the report of the list's entries to `reportPath`, one line per
// entry: found with its size correct or not, or not found. Nothing is written
// when either file cannot be opened. Entries the list promises but does not
// hold end the report.
void WriteInstalledFileReport(const std::string& listPath, const std::string& reportPath);

// Line 1 of the list, trimmed; false when the list cannot be opened.
bool ReadSupportedModel(const std::string& listPath, std::string& model);
