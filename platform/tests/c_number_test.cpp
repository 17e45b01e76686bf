/*
 * Pins how CAtof and CAtol turn text into numbers: leading blanks are skipped, reading stops at
 * the first character that does not fit, and text without a number gives 0. Two tables feed the
 * parameterized tests, and a last test reads again under a locale with a decimal comma. That
 * locale belongs to the whole process, so "C" is put back before the results are checked.
 */
#include "platform/c_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>

namespace {

struct FloatCase {
  const char* text;
  double value;
};

class CAtof : public ::testing::TestWithParam<FloatCase> {};

TEST_P(CAtof, ReadsAsTheCLocaleDoes) {
  const double value = platform::CAtof(GetParam().text);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check this case.
  if (std::isnan(GetParam().value)) {
    EXPECT_TRUE(std::isnan(value)) << value;
  } else {
    EXPECT_EQ(value, GetParam().value);
  }
}

// "7,5" stops at the comma and gives 7; "0xg" has no hex digit after the x, so only its 0 is read.
INSTANTIATE_TEST_SUITE_P(
    Texts, CAtof,
    ::testing::Values(FloatCase{"1.5", 1.5}, FloatCase{" \t-2.25e3x", -2250.0}, FloatCase{"+1.5", 1.5},
                      FloatCase{"7,5", 7.0}, FloatCase{".5", 0.5}, FloatCase{"0.1", 0.1}, FloatCase{"x1", 0.0},
                      FloatCase{"", 0.0}, FloatCase{"-", 0.0}, FloatCase{"1e999", HUGE_VAL},
                      FloatCase{"-1e999", -HUGE_VAL}, FloatCase{"1e-999", 0.0}, FloatCase{"inf", HUGE_VAL},
                      FloatCase{"-Infinity", -HUGE_VAL}, FloatCase{"nan 20", NAN}, FloatCase{"0x1A", 26.0},
                      FloatCase{"-0x1.8p1", -3.0}, FloatCase{"0xg", 0.0}));

struct LongCase {
  const char* text;
  int32_t value;
};

class CAtol : public ::testing::TestWithParam<LongCase> {};

TEST_P(CAtol, ReadsA32BitLong) { EXPECT_EQ(platform::CAtol(GetParam().text), GetParam().value); }

// Numbers past 32 bits stop at the nearer limit: 2147483648 gives INT32_MAX, even where the host's
// long has 64 bits.
INSTANTIATE_TEST_SUITE_P(Texts, CAtol,
                         ::testing::Values(LongCase{"  42x", 42}, LongCase{"-7", -7}, LongCase{"+3", 3},
                                           LongCase{"1.9", 1}, LongCase{"x", 0}, LongCase{"", 0},
                                           LongCase{"2147483647", INT32_MAX}, LongCase{"2147483648", INT32_MAX},
                                           LongCase{"-2147483648", INT32_MIN},
                                           LongCase{"-99999999999999999999", INT32_MIN}));

// A front end may switch the process to a locale that writes "1,5".
TEST(CNumber, IgnoresTheProcessLocale) {
  const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE"};
  const char* chosen = nullptr;
  for (const char* locale : commaLocales) {
    if ((chosen = std::setlocale(LC_ALL, locale)) != nullptr) break;
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma here";
  const double value = platform::CAtof("1.5");
  const int32_t number = platform::CAtol("-12");
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(number, -12);
}

}  // namespace
