#include "utils/cdprompt/message_box_prompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "utils/cdprompt/cd_prompt.h"

namespace {

TEST(MessageBoxPromptTest, AsksWithOnlyAnOkButton) {
  int argc = 1;
  char name[] = "cdprompt_tests";
  char* argv[] = {name, nullptr};
  cdprompt::MessageBoxPrompt prompt(argc, argv);
  // No display is needed until a prompt shows.
  EXPECT_EQ(QApplication::instance(), nullptr);

  QApplication application(argc, argv);
  QString title, text;
  qsizetype buttons = 0;
  bool saved = false;
  // Runs in the box's own event loop: look at it, then answer it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    title = box->windowTitle();
    text = box->text();
    buttons = box->buttons().size();
    saved = box->grab().save(SCREENSHOT_FOLDER "/cdprompt_prompt.png");
    box->button(QMessageBox::Ok)->click();
  });
  prompt.Show(cdprompt::kPromptText, cdprompt::kPromptCaption);

  EXPECT_EQ(title, "ZQ CD");
  EXPECT_EQ(text, "Please insert the ZQ Scanning Software CD and click OK.");
  EXPECT_EQ(buttons, 1);
  EXPECT_TRUE(saved);
}

}  // namespace
