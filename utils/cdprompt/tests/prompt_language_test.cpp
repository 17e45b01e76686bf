/*
 * Follows the choice of language from the three environment values through UserLocale and
 * InstallTranslations to the text that PromptText returns. The values are passed as arguments, so
 * the process environment is neither read for them nor changed. Each case names the language whose
 * entry in kPromptTexts is expected, which also covers the fallback to the English source.
 */
#include "utils/cdprompt/prompt_language.h"

#include <gtest/gtest.h>

#include "utils/cdprompt/tests/prompt_texts.h"

namespace {

// A null pointer stands for a variable that is not set; an empty string is a case of its own that
// must have the same effect.
struct EnvironmentCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* language;  // the key of the expected text in kPromptTexts
};

// Used by gtest to print the parameter of a failing case, which would otherwise appear as raw
// bytes. Null prints as unset and an empty value as a pair of quotes, so the two can be told
// apart.
std::ostream& operator<<(std::ostream& out, const EnvironmentCase& c) {
  auto shown = [](const char* value) { return value ? std::string("\"") + value + "\"" : std::string("unset"); };
  return out << "LC_ALL=" << shown(c.lcAll) << " LC_MESSAGES=" << shown(c.lcMessages) << " LANG=" << shown(c.lang);
}

class LanguageChoiceTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageChoiceTest, PromptFollowsTheUsersLocale) {
  const EnvironmentCase& c = GetParam();
  // The application object keeps a reference to `argc` and uses `argv`, so these locals are
  // declared before it and outlive it.
  int argc = 1;
  char name[] = "cdprompt_tests";
  char* argv[] = {name, nullptr};
  // Made anew for each case: the translators are its children and go with it, so no language
  // carries over into the next case.
  QCoreApplication application(argc, argv);
  cdprompt::InstallTranslations(application, cdprompt::UserLocale(c.lcAll, c.lcMessages, c.lang));
  // at() throws for a language without an entry, so a mistyped key fails the case.
  EXPECT_EQ(cdprompt::PromptText().toStdString(), kPromptTexts.at(c.language));
}

// In the case with "C" in LC_ALL and German in the other two, "C" is not empty and is taken at
// once, so the German values are not looked at. With two empty strings before French, both are
// skipped and the third value decides.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageChoiceTest,
    ::testing::Values(
        // Each language as a desktop sets it.
        EnvironmentCase{nullptr, nullptr, "en_US.UTF-8", "en"}, EnvironmentCase{nullptr, nullptr, "de_DE.UTF-8", "de"},
        EnvironmentCase{nullptr, nullptr, "es_ES.UTF-8", "es"}, EnvironmentCase{nullptr, nullptr, "fr_FR.UTF-8", "fr"},
        EnvironmentCase{nullptr, nullptr, "it_IT.UTF-8", "it"}, EnvironmentCase{nullptr, nullptr, "ko_KR.UTF-8", "ko"},
        EnvironmentCase{nullptr, nullptr, "nl_NL.UTF-8", "nl"}, EnvironmentCase{nullptr, nullptr, "pt_BR.UTF-8", "pt"},
        EnvironmentCase{nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        EnvironmentCase{nullptr, nullptr, "zh_CN.UTF-8", "zh_Hans"},
        EnvironmentCase{nullptr, nullptr, "zh_TW.UTF-8", "zh_Hant"},
        // Other countries take their language's translation; Chinese by its script.
        EnvironmentCase{nullptr, nullptr, "de_CH.UTF-8", "de"}, EnvironmentCase{nullptr, nullptr, "de_AT", "de"},
        EnvironmentCase{nullptr, nullptr, "fr_CA.UTF-8", "fr"}, EnvironmentCase{nullptr, nullptr, "es_MX.UTF-8", "es"},
        EnvironmentCase{nullptr, nullptr, "nl_BE.UTF-8", "nl"}, EnvironmentCase{nullptr, nullptr, "pt_PT.UTF-8", "pt"},
        EnvironmentCase{nullptr, nullptr, "it_CH", "it"}, EnvironmentCase{nullptr, nullptr, "zh_SG.UTF-8", "zh_Hans"},
        EnvironmentCase{nullptr, nullptr, "zh_HK.UTF-8", "zh_Hant"},
        EnvironmentCase{nullptr, nullptr, "zh_MO", "zh_Hant"}, EnvironmentCase{nullptr, nullptr, "zh", "zh_Hans"},
        // Other spellings of a locale name.
        EnvironmentCase{nullptr, nullptr, "de_DE@euro", "de"}, EnvironmentCase{nullptr, nullptr, "ru_RU.KOI8-R", "ru"},
        EnvironmentCase{nullptr, nullptr, "ko", "ko"},
        // Which variable counts: LC_ALL, then LC_MESSAGES, then LANG; empty is unset.
        EnvironmentCase{"it_IT.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "it"},
        EnvironmentCase{nullptr, "nl_NL.UTF-8", "fr_FR.UTF-8", "nl"}, EnvironmentCase{"", "", "fr_FR.UTF-8", "fr"},
        EnvironmentCase{"C", "de_DE.UTF-8", "de_DE.UTF-8", "en"},
        // US English where there is no translation.
        EnvironmentCase{nullptr, nullptr, nullptr, "en"}, EnvironmentCase{nullptr, nullptr, "C", "en"},
        EnvironmentCase{nullptr, nullptr, "POSIX", "en"}, EnvironmentCase{nullptr, nullptr, "C.UTF-8", "en"},
        EnvironmentCase{nullptr, nullptr, "en_GB.UTF-8", "en"}, EnvironmentCase{nullptr, nullptr, "ja_JP.UTF-8", "en"},
        EnvironmentCase{nullptr, nullptr, "sv_SE.UTF-8", "en"},
        EnvironmentCase{nullptr, nullptr, "no such locale", "en"}));

}  // namespace
