#pragma once

#include <cstdint>

#include "scanner/scanner_status.h"

class MBitmap;

// The scanner's settings as a scan will use them, read before the scan.
// Fields are the present values of their command rows; the model groups
// decide which rows a model has (group 1: model 1; group 2: 2, 4, 7, 8;
// group 3: 3, 5, 6, 9 to 11, 13 to 15).
struct ScanSnapshot {
  int16_t dataType = 0;  // row 25: 0 one bit, 4 grey, 5 colour
  int16_t row27 = 0;
  int16_t brightness = 0;
  int16_t contrast = 0;  // 0 for group 1
  int16_t negative = 0;
  int16_t mirror = 0;  // 0 for group 1
  int16_t row24 = 0;
  int16_t xResolution = 0;
  int16_t yResolution = 0;
  int16_t xScaling = 0;
  int16_t yScaling = 0;
  // Bits per pixel (row 26). Group 1 has no such row: 4 for grey, else 1.
  // Models outside the groups are not asked either: theirs is the line's
  // bits per pixel, bytesPerLine * 8 / pixelsPerLine, so the view matches
  // the data they send.
  int16_t dataWidth = 0;
  int16_t model = 0;  // raw, 0 to 15
  int16_t row54 = 0;
  int16_t pixelsPerLine = 0;
  // Unsigned: lines of a full-bed 1200 dpi 30-bit scan are 61200 bytes.
  uint16_t bytesPerLine = 0;
  int16_t lines = 0;
  uint32_t imageBytes = 0;  // bytesPerLine * lines
  int16_t windowMode = 0;
  int16_t xPosition = 0;  // 1/300 inch
  int16_t yPosition = 0;
  int16_t xExtent = 0;
  int16_t yExtent = 0;
  int16_t row35 = 0;  // group 3 only
  int16_t row36 = 0;  // group 3 only
  int16_t toneMap = 0;
  int16_t row34 = 3;  // group 3 only
  int16_t numViews = 0;
  int16_t viewType = 0;
  int16_t compression = 0;
  int16_t frontButton = 0;
};

// Fills the snapshot. Single inquiries that fail leave 0; the result is that
// of the last look at the error stack (SCN_IO_ERROR when the first finds the
// scanner unreachable, and nothing is read then).
ScannerStatus TakeSnapshot(ScanSnapshot& snapshot);

// Gives an empty bitmap the format the scanner will deliver: pixel type and
// bits per sample from data type and width (10 and 30 bits become 16 bits per
// sample), width, height, unpadded lines, resolutions and origin in inches.
void ConfigureBitmap(const ScanSnapshot& snapshot, MBitmap& bitmap);
