#include "platform/c_number.h"

#include <locale.h>
#include <stdlib.h>

namespace platform {
namespace {

_locale_t CLocale() {
  static const _locale_t c = ::_create_locale(LC_ALL, "C");
  return c;
}

}  // namespace

double CAtof(const char* text) {
  return CLocale() ? ::_atof_l(text, CLocale()) : ::atof(text);
}

// long is 32 bits here: strtol stops at the limits itself.
int32_t CAtol(const char* text) {
  return CLocale() ? ::_strtol_l(text, nullptr, 10, CLocale()) : ::strtol(text, nullptr, 10);
}

}  // namespace platform
