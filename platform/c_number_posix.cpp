/*
 * Parses doubles through a cached "C" locale and clamps integers to 32 bits.
 */
#include "platform/c_number.h"

#include <locale.h>
#include <stdlib.h>

namespace platform {

double CAtof(const char* text) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? ::strtod_l(text, nullptr, c) : ::strtod(text, nullptr);
}

int32_t CAtol(const char* text) {
  // Read wider than the result: "3000000000" arrives whole and returns 2147483647.
  long long value = ::strtoll(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace platform
