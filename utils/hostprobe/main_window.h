#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class QMenu;

// The HostProbe window: the report painted line by line, File and Edit menus
// whose items are all disabled but Exit, and the Help menu, which also pops
// up on the right button.
namespace hostprobe {

// The report's lines, painted one line height apart.
class ReportView : public QWidget {
  Q_OBJECT

 public:
  ReportView(const QString& report, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 signals:
  void contextRequested(const QPoint& globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QStringList m_lines;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `helpPage` is the help's HTML file, by default the one installed beside the program.
  explicit MainWindow(const QString& report, QString helpPage = HelpPageBesideProgram(), QWidget* parent = nullptr);

  static QString HelpPageBesideProgram();

  QMenu* HelpMenu() const { return m_helpMenu; }
  // Opens the help page in the desktop's browser unless replaced (tests).
  using UrlOpener = std::function<bool(const QUrl&)>;
  void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
  // Opens the help page, or says why it cannot and where the page is.
  void ShowHelp();
  void ShowAbout();
  void OnDisplayChanged();

 private:
  QString m_helpPage;
  UrlOpener m_openUrl;
  QMenu* m_helpMenu = nullptr;
};

}  // namespace hostprobe
