#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncates toward zero to 32 bits, as the processor's conversion does; a
// value without a 32-bit form (huge, infinite, NaN) becomes that
// conversion's 0x80000000. Callers that want 16 bits keep the low half.
inline int32_t TruncateToInt32(double value) {
  const double whole = std::trunc(value);
  constexpr double kLowest = std::numeric_limits<int32_t>::min();
  return whole >= kLowest && whole < -kLowest ? static_cast<int32_t>(whole)
                                              : std::numeric_limits<int32_t>::min();
}

inline int16_t TruncateToInt16(double value) {
  return static_cast<int16_t>(TruncateToInt32(value));
}
