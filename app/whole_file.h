#pragma once

#include <string>
#include <string_view>

// Files the run writes beside its results file, read and written whole.

// False when the file cannot be opened or read.
bool ReadWholeFile(std::string_view path, std::string& contents);

// Replaces the file with `contents`, whole or not at all.
bool ReplaceWholeFile(std::string_view path, std::string_view contents);

// Adds `contents` to the end of the file, creating it if needed.
bool AppendToFile(std::string_view path, std::string_view contents);
