#pragma once

#include <string>
#include <string_view>

#include "common/error_info.h"
#include "common/mresult.h"
#include "platform/ascii.h"

// Rules shared by the target description and the test areas.

// The scanner bed in inches: origin top left, x to the right, y downwards.
inline constexpr float kBedWidth = 8.5f;
inline constexpr float kBedLength = 14.0f;

// A rectangle written as x, y, width, height whose numbers each lie within the
// bed's extent (limits included).
inline bool FitsBedLimits(const float xywh[4]) {
  auto within = [](float value, float limit) { return value >= 0.0f && value <= limit; };
  return within(xywh[0], kBedWidth) && within(xywh[1], kBedLength) && within(xywh[2], kBedWidth) &&
         within(xywh[3], kBedLength);
}

// Names of elements, keys and pixel types compare without regard to case.
inline bool SameName(std::string_view a, std::string_view b) { return platform::EqualsIgnoreCase(a, b); }

// A value refused while reading a file: the file and key are named, the code
// is returned (the record's code is left to the caller).
inline MRESULT RefuseValue(ErrorInfo& errors, MRESULT code, const char* file, const char* key) {
  SetErrorFile(errors, file);
  SetErrorKey(errors, key);
  return code;
}

// A line refused whole, such as one that is no text: named by its number.
inline MRESULT RefuseLine(ErrorInfo& errors, MRESULT code, const char* file, int lineNumber) {
  return RefuseValue(errors, code, file, ("line " + std::to_string(lineNumber)).c_str());
}
