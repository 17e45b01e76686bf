#pragma once

#include <cstdint>

// Number conversions of the C run time as the "C" locale makes them. A front
// end may switch the process to the user's locale (Qt does), where atof
// would stop at the "." of "1.5"; settings files are written with ".".
namespace platform {

// atof: leading blanks skipped, the longest valid prefix, 0 without a number,
// +-HUGE_VAL on overflow.
double CAtof(const char* text);

// atol of a 32-bit long: leading blanks skipped, the longest number prefix,
// 0 without a number; values beyond the range stop at its limits.
int32_t CAtol(const char* text);

}  // namespace platform
