#include "utils/cdprompt/message_box_prompt.h"

#include <QApplication>
#include <QMessageBox>

namespace cdprompt {

MessageBoxPrompt::MessageBoxPrompt(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

MessageBoxPrompt::~MessageBoxPrompt() = default;

void MessageBoxPrompt::Show(const std::string& text, const std::string& caption) {
  if (!QApplication::instance()) m_application = std::make_unique<QApplication>(m_argc, m_argv);
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.exec();
}

}  // namespace cdprompt
