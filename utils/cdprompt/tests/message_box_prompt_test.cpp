#include "utils/cdprompt/message_box_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "utils/cdprompt/prompt_language.h"
#include "utils/cdprompt/tests/prompt_texts.h"

namespace {

struct ShownBox {
  QString title;
  QString text;
  QString okText;
  qsizetype buttons = 0;
  bool saved = false;
};

// Shows the prompt and answers it with OK; what the box showed, and its
// picture saved as `screenshot` in the build folder.
ShownBox ShowAndAnswer(cdprompt::Prompt& prompt, const QString& screenshot) {
  ShownBox shown;
  // Runs in the box's own event loop: look at it, then answer it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.okText = box->button(QMessageBox::Ok)->text().remove('&');
    shown.buttons = box->buttons().size();
    shown.saved = box->grab().save(QStringLiteral(SCREENSHOT_FOLDER "/") + screenshot);
    box->button(QMessageBox::Ok)->click();
  });
  prompt.Show();
  return shown;
}

int argc = 1;
char name[] = "cdprompt_tests";
char* argv[] = {name, nullptr};

TEST(MessageBoxPromptTest, NeedsNoApplicationUntilItAsks) {
  cdprompt::MessageBoxPrompt prompt(argc, argv, QLocale::c());
  EXPECT_EQ(QApplication::instance(), nullptr);
}

class PromptLanguageTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PromptLanguageTest, AsksInTheLanguageWithOnlyTheOkButtonItNames) {
  const std::string& language = GetParam();
  const QLocale locale(QString::fromStdString(language == "en" ? "en_US" : language));
  QApplication application(argc, argv);
  cdprompt::InstallTranslations(application, locale);
  cdprompt::MessageBoxPrompt prompt(argc, argv, locale);

  const ShownBox shown = ShowAndAnswer(prompt, QString::fromStdString("cdprompt_prompt_" + language + ".png"));
  EXPECT_EQ(shown.title, "ZQ CD");
  EXPECT_EQ(shown.text.toStdString(), kPromptTexts.at(language));
  EXPECT_EQ(shown.buttons, 1);
  // The text tells the user which button to press, as the button reads.
  EXPECT_FALSE(shown.okText.isEmpty());
  EXPECT_TRUE(shown.text.contains(shown.okText)) << "button: " << shown.okText.toStdString();
  EXPECT_TRUE(shown.saved);
}

INSTANTIATE_TEST_SUITE_P(Languages, PromptLanguageTest,
                         ::testing::Values("en", "de", "es", "fr", "it", "ko", "nl", "pt", "ru", "zh_Hans", "zh_Hant"));

}  // namespace
