/*
 * Asks for the disc in a modal box that blocks until it is closed; an application object that
 * already exists is used as it stands, without loading translations.
 */
#include "utils/cdprompt/message_box_prompt.h"

#include <QApplication>
#include <QMessageBox>

#include "utils/cdprompt/prompt_language.h"

namespace cdprompt {

MessageBoxPrompt::MessageBoxPrompt(int& argc, char** argv, QLocale locale)
    : m_argc(argc), m_argv(argv), m_locale(std::move(locale)) {}

// Defined here, where QApplication is a complete type, because unique_ptr needs that to delete it.
MessageBoxPrompt::~MessageBoxPrompt() = default;

void MessageBoxPrompt::Show() {
  if (!QApplication::instance()) {
    m_application = std::make_unique<QApplication>(m_argc, m_argv);
    InstallTranslations(*m_application, m_locale);
  }
  QMessageBox box(QMessageBox::NoIcon, kPromptCaption, PromptText(), QMessageBox::Ok);
  box.exec();
}

}  // namespace cdprompt
