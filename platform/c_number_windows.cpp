#include "platform/c_number.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cstring>

namespace platform {
namespace {

_locale_t CLocale() {
  static const _locale_t c = ::_create_locale(LC_ALL, "C");
  return c;
}

}  // namespace

// The C run time here reads neither "inf", "nan" nor hexadecimal numbers,
// which C99's atof (and Linux) does; from_chars reads them as the "C" locale
// would. Beyond the range of a double it tells nothing of the direction: the
// C run time then gives +-HUGE_VAL or 0.
double CAtof(const char* text) {
  const char* at = text;
  while (*at == ' ' || (*at >= '\t' && *at <= '\r')) ++at;
  const bool negative = *at == '-';
  if (*at == '+' || *at == '-') ++at;
  const char* end = at + std::strlen(at);
  double value = 0;
  std::from_chars_result read;
  if (at[0] == '0' && (at[1] == 'x' || at[1] == 'X')) {
    read = std::from_chars(at + 2, end, value, std::chars_format::hex);
  } else {
    read = std::from_chars(at, end, value);
  }
  if (read.ec == std::errc::result_out_of_range) {
    return CLocale() ? ::_atof_l(text, CLocale()) : ::atof(text);
  }
  return negative ? -value : value;
}

// long is 32 bits here: strtol stops at the limits itself.
int32_t CAtol(const char* text) {
  return CLocale() ? ::_strtol_l(text, nullptr, 10, CLocale()) : ::strtol(text, nullptr, 10);
}

}  // namespace platform
