/*
 * Parses a double through a "C" locale made once, or the current locale without one.
 */
#include "platform/c_number.h"

#include <locale.h>
#include <stdlib.h>

namespace platform {

double CAtof(const char* text) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c ? ::strtod_l(text, nullptr, c) : ::strtod(text, nullptr);
}

}  // namespace platform
