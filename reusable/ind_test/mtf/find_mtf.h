#pragma once

#include <cstdint>

#include "common/export.h"
#include "common/mresult.h"

class MBitmap;

// Contrast of bar patterns: for red, green and blue, the largest and the
// smallest difference between the brightest and the darkest line mean inside
// a window of `window` neighbouring lines, the window sliding one line at a
// time. Direction 0 takes the columns as lines, any other the rows. x0 of -1
// takes the whole bitmap, otherwise the area x0 <= x < x1, y0 <= y < y1.
// `result` receives six floats: largest and smallest, per channel.
// MR_OUT_OF_MEMORY without room for the samples; MR_NULL_PARAMETER for a
// missing pointer, MR_LOGIC_ERROR for an area the bitmap cannot deliver.
SCANVET_EXPORT MRESULT FindMTF(MBitmap* bitmap, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                               int32_t window, int32_t direction, float* result);
