#pragma once

#include <string>
#include <string_view>

#include "common/mresult.h"

// Why a run stopped or could not start, in one line for people: the file
// and the key of the error record when it names them, the code's text and
// the code, e.g. "C:\util\testy.alf: Sorry, the file could not be found (104)".
std::string StopCause(MRESULT code, std::string_view file, std::string_view key);
