#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/mresult.h"

// 8-bit samples of a picture to be written as PNG: one a pixel (grey),
// three (red, green, blue) or four (red, green, blue, alpha).
enum class PngSamples { kGrey = 1, kRgb = 3, kRgba = 4 };

// Rows top-down; `stride` bytes from the start of one row to the next, at
// least width * samples.
struct PngSource {
  const uint8_t* rows = nullptr;
  int width = 0;
  int height = 0;
  size_t stride = 0;
  PngSamples samples = PngSamples::kRgb;
};

// Encodes `source` as a whole PNG file into `png`, tuned for speed over size
// (pages are written at the end of every run). MR_BAD_PARAM for an empty or
// inconsistent source; `png` is left empty on any failure.
MRESULT EncodePng(const PngSource& source, std::vector<uint8_t>& png);
