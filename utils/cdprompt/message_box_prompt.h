#pragma once

#include <QLocale>
#include <memory>

#include "utils/cdprompt/cd_drives.h"

class QApplication;

// The prompt as a message box with only OK. The application object is made
// at the first prompt, with the translations for the user's locale, so a
// disc in the first drive starts its setup without a window.
namespace cdprompt {

inline constexpr char kPromptCaption[] = "ZQ CD";

class MessageBoxPrompt : public Prompt {
 public:
  // `argc` and `argv` outlive the prompt, as the application object requires.
  MessageBoxPrompt(int& argc, char** argv, QLocale locale);
  ~MessageBoxPrompt() override;

  void Show() override;

 private:
  int& m_argc;
  char** m_argv;
  QLocale m_locale;
  std::unique_ptr<QApplication> m_application;
};

}  // namespace cdprompt
