#pragma once

#include "testhandler/run_record.h"

class MBitmap;

// `image` as an 8-bit RGB picture whose longer side is at most `longSide`
// pixels: each picture pixel is the mean of the image pixels that fall on it
// (a box filter), so fine bars turn grey instead of aliasing. Smaller images
// keep their size. Grey, colour-table and colour images of 1, 4, 8 and 16
// bits per sample all give their colours at full range. An image without
// pixels gives an empty picture.
RgbPicture ScaledPicture(MBitmap& image, int longSide);
