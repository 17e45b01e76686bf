#pragma once

#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

#include "app/dialog_status_sink.h"
#include "app/main_dialog_presenter.h"
#include "app/qt/template_dialog.h"

// The main diagnostics dialog: shows the presenter's state and hands it the
// user's presses. The run goes on a worker thread; its status lines come
// back queued to the dialog's thread, which shows each at once, so the
// dialog and its clip stay alive while the run is busy.
class MainDialog : public TemplateDialog, private StatusListener {
  Q_OBJECT

 public:
  explicit MainDialog(const ResourceLibrary& resources, QWidget* parent = nullptr);
  ~MainDialog() override;

  const MainDialogPresenter& Presenter() const { return m_presenter; }

  // Opens the run's page; the desktop's browser unless replaced (tests).
  using UrlOpener = std::function<bool(const QUrl&)>;
  void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
  // The menu item that opens the page, enabled once a run wrote one.
  QAction* ReportAction() const { return m_reportAction; }
  // The same beside Done once the run is over.
  QPushButton* ReportButton() const { return m_reportButton; }
  // Why the run stopped, and where the page is when it could not be opened.
  QLabel* NoteLabel() const { return m_note; }

  // Closing waits for the end of a run.
  void reject() override;

 signals:
  // After each status line is shown, and after the verdict.
  void statusShown();
  void runFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PressStep();
  void StartRun();
  void OnStatusLine(const std::string& line) override;
  void OnRunFinished(MRESULT result, const ErrorInfo& errors, const std::string& reportPath);
  void OpenReport();
  void Render();
  void ShowLargePicture(int id);
  void ShowNote(const std::string& text);
  void ShowAbout();

  MainDialogPresenter m_presenter;
  QPointer<QThread> m_worker;
  size_t m_listed = 0;  // status lines already in the hidden list
  QAction* m_reportAction = nullptr;
  QPushButton* m_reportButton = nullptr;
  QLabel* m_note = nullptr;
  int m_layoutHeight = 0;  // the dialog's height without the note
  int m_buttonTop = 0;     // the buttons' row without the note
  UrlOpener m_openUrl;
};
