#pragma once

#include <cstdint>

// Result code of every operation, plug-in call and test verdict. The values
// are shared by the program and every plug-in, so they never change.
using MRESULT = int32_t;

#define MR_CODE(name, value) inline constexpr MRESULT name = value;
#include "common/mresult_codes.def"
#undef MR_CODE

// Longest text plus its terminating NUL; callers' buffers hold at least this.
inline constexpr int MRESULT_TEXT_SIZE = 67;

// Copies the text of `code` into `text` (at least MRESULT_TEXT_SIZE bytes).
void GetMResultText(MRESULT code, char* text);

// The same text without a copy.
const char* MResultText(MRESULT code);
