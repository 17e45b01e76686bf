#pragma once

#include <string>

#include <cstdint>

#include "common/error_info.h"
#include "common/mresult.h"
#include "imaging/float_rect.h"

// What one "[TEST_AREA_%d]" section of a test's parameter file asks for. A
// setting whose flag is false imposes nothing.
struct TestAreaSpec {
  static constexpr int kElementSize = 80;

  // "scanner_bed", "target" or a target entry name; empty when not given.
  char element[kElementSize] = {};
  bool hasResolution = false;
  int16_t xResolution = 0;  // minimum dots per inch
  int16_t yResolution = 0;
  bool hasBitDepth = false;
  int32_t depthCode = 0;  // BITDEPTH_ code
  bool hasPixelType = false;
  int32_t pixelType = 0;  // BITMAPTYPE_GRAY or BITMAPTYPE_RGB
  bool hasArea = false;
  FloatRect area;  // relative to the element's top-left corner
  bool hasInverse = false;
  bool inverse = false;
};

// The header of the section of area `index`: "[TEST_AREA_<index + 1>]".
std::string TestAreaSection(int index);

// Reads section "[TEST_AREA_<index + 1>]" of `configFile` into `spec`.
// Returns MR_PARAM_OUT_OF_RANGE or MR_BAD_PARAM for values it refuses; codes
// of the reader other than a missing key stay in `errors`.
MRESULT ReadTestArea(const char* configFile, int index, TestAreaSpec& spec, ErrorInfo& errors);
