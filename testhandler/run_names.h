#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Names of one run: its results subfolder and the file name its report and
// its saved test areas share.

inline constexpr char kResultsSubdir[] = "Diag";

// The last four characters of the sink's identification, all of it when it
// is shorter, "L000" when it is empty.
std::string RunTag(std::string_view identification);

// The tag followed by the local hour and minute of `time` ("L0001405").
std::string RunFileName(std::string_view identification, std::time_t time);
