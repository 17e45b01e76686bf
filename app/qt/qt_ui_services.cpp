/*
 * Shows message boxes and file dialogs as Qt windows and returns the user's answer to a caller on
 * whichever thread. Both methods put their window code in a lambda that writes to their own
 * locals, pass it to one helper that runs it on the application's thread, and read the result once
 * the helper returns.
 */
#include "app/qt/qt_ui_services.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QThread>

namespace {

// Runs `work` on the window thread and waits for it.
template <typename Work>
void OnWindowThread(Work work) {
  // A blocking queued call to the caller's own thread would wait for itself forever, so the window
  // thread runs the work directly.
  if (QThread::currentThread() == qApp->thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
  }
}

// "Text (*.txt)|*.txt||" in Qt's form: "Text (*.txt);;..."; the patterns
// travel in the descriptions.
QString QtFilter(const std::string& filter) {
  // Skipping empty parts drops what the closing "||" leaves: "Text|*.txt|All|*.*||" gives four
  // parts and the result "Text (*.txt);;All (*.*)".
  const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList entries;
  // A last part without a partner is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) entries << parts[i] + " (" + parts[i + 1] + ")";
  return entries.join(";;");
}

}  // namespace

platform::MessageAnswer QtUiServices::ShowMessage(const std::string& text, const std::string& caption,
                                                  platform::MessageButtons buttons) {
  platform::MessageAnswer answer = platform::MessageAnswer::Ok;
  // Capturing locals by reference works because the helper returns only after the lambda has
  // ended.
  OnWindowThread([&] {
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    if (buttons == platform::MessageButtons::OkCancel) shown = QMessageBox::Ok | QMessageBox::Cancel;
    if (buttons == platform::MessageButtons::YesNo) shown = QMessageBox::Yes | QMessageBox::No;
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption), QString::fromStdString(text), shown,
                    QApplication::activeWindow());
    switch (box.exec()) {
      case QMessageBox::Cancel: answer = platform::MessageAnswer::Cancel; break;
      case QMessageBox::Yes: answer = platform::MessageAnswer::Yes; break;
      case QMessageBox::No: answer = platform::MessageAnswer::No; break;
      default: answer = platform::MessageAnswer::Ok; break;
    }
  });
  return answer;
}

bool QtUiServices::BrowseForFile(bool forOpening, const std::string& title, const std::string& filter,
                                 std::string& path) {
  QString chosen;
  OnWindowThread([&] {
    const QString caption = QString::fromStdString(title);
    const QString proposal = QString::fromStdString(path);
    chosen = forOpening ? QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, proposal, QtFilter(filter))
                        : QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposal, QtFilter(filter));
  });
  // A cancelled dialog gives an empty name; the caller's path then stays as it was.
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}
