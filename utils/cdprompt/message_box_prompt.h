#pragma once

#include <memory>

#include "utils/cdprompt/cd_drives.h"

class QApplication;

// The prompt as a message box with only OK. The application object is made
// at the first prompt, so a machine without a CD-ROM drive needs no display.
namespace cdprompt {

class MessageBoxPrompt : public Prompt {
 public:
  // `argc` and `argv` outlive the prompt, as the application object requires.
  MessageBoxPrompt(int& argc, char** argv);
  ~MessageBoxPrompt() override;

  void Show(const std::string& text, const std::string& caption) override;

 private:
  int& m_argc;
  char** m_argv;
  std::unique_ptr<QApplication> m_application;
};

}  // namespace cdprompt
