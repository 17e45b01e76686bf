// Case folding of names: A to Z only, so no locale can make two different
// names equal or keep two spellings of one name apart.
#include <gtest/gtest.h>

#include <clocale>
#include <string_view>

#include "platform/ascii.h"

namespace {

struct FoldCase {
  std::string_view a;
  std::string_view b;
  bool equal;
};

class AsciiFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(AsciiFold, EqualsIgnoreCase) {
  // A locale that folds more than ASCII, where one is installed.
  std::setlocale(LC_ALL, "de_DE.ISO-8859-1");
  EXPECT_EQ(platform::EqualsIgnoreCase(GetParam().a, GetParam().b), GetParam().equal);
  EXPECT_EQ(platform::EqualsIgnoreCase(GetParam().b, GetParam().a), GetParam().equal);
  std::setlocale(LC_ALL, "C");
}

INSTANTIATE_TEST_SUITE_P(Names, AsciiFold,
                         ::testing::Values(FoldCase{"Refernce.DLL", "refernce.dll", true},
                                           FoldCase{"AZaz09_\\.", "azAZ09_\\.", true},
                                           FoldCase{"", "", true},
                                           FoldCase{"abc", "abd", false},
                                           FoldCase{"abc", "abcd", false},
                                           // Letters beyond ASCII stay as they are.
                                           FoldCase{"\xC4", "\xE4", false},
                                           // '@' and '`', '[' and '{' sit 32 apart but are no letters.
                                           FoldCase{"@[", "`{", false}));

TEST(AsciiFold, EndsWithIgnoreCase) {
  EXPECT_TRUE(platform::EndsWithIgnoreCase("mtf.DLL", ".dll"));
  EXPECT_TRUE(platform::EndsWithIgnoreCase(".dll", ".DLL"));
  EXPECT_FALSE(platform::EndsWithIgnoreCase("dll", ".dll"));
  EXPECT_FALSE(platform::EndsWithIgnoreCase("mtf.so", ".dll"));
}

}  // namespace
