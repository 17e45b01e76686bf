#pragma once

#include <cstddef>
#include <cstdint>

#include "common/error_info.h"

class MBitmap;
class MeasurementSink;
class ResultLogger;
class Scanner;

// The record handed to a plug-in's RunTest, valid for that call only. Both
// sides lay it out identically: the offsets below are part of the interface.
struct TestContext {
  static constexpr int kMaxAreas = 50;
  static constexpr int kTextSize = 256;
  static constexpr int kReservedSize = 160;

  ErrorInfo* errors;
  // kMaxAreas entries: the item's test areas first, the rest null.
  MBitmap** areaImages;
  Scanner* scanner;
  ResultLogger* logger;
  char configFile[kTextSize];
  char targetFile[kTextSize];
  char indTargetFile[kTextSize];
  char debugDir[kTextSize];
  char resultsSubdir[kTextSize];
  char textFileName[kTextSize];
  // Where measured values go besides the report; null when the program
  // keeps none (it zeroes the whole record, reserved bytes included).
  MeasurementSink* measurements;
  uint8_t reserved[kReservedSize - sizeof(void*)];
  // Out: the target's shift in inches found by the test, 0.0 on entry.
  float xOffset;
  float yOffset;
};

// Pointers are 4 bytes on the 32-bit target and 8 on 64-bit ones; everything
// after them moves by the difference.
namespace test_context_layout {
inline constexpr size_t kShift = 4 * (sizeof(void*) - 4);
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(TestContext) == 1720 + kShift);
static_assert(offsetof(TestContext, errors) == 0);
static_assert(offsetof(TestContext, areaImages) == sizeof(void*));
static_assert(offsetof(TestContext, scanner) == 2 * sizeof(void*));
static_assert(offsetof(TestContext, logger) == 3 * sizeof(void*));
static_assert(offsetof(TestContext, configFile) == 16 + kShift);
static_assert(offsetof(TestContext, targetFile) == 272 + kShift);
static_assert(offsetof(TestContext, indTargetFile) == 528 + kShift);
static_assert(offsetof(TestContext, debugDir) == 784 + kShift);
static_assert(offsetof(TestContext, resultsSubdir) == 1040 + kShift);
static_assert(offsetof(TestContext, textFileName) == 1296 + kShift);
static_assert(offsetof(TestContext, measurements) == 1552 + kShift);
static_assert(offsetof(TestContext, reserved) == 1552 + kShift + sizeof(void*));
static_assert(offsetof(TestContext, xOffset) == 1712 + kShift);
static_assert(offsetof(TestContext, yOffset) == 1716 + kShift);
}  // namespace test_context_layout
