#pragma once

#include <QMainWindow>
#include <QString>
#include <QWidget>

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
  explicit MainWindow(const QString& report, QWidget* parent = nullptr);

  QMenu* HelpMenu() const { return m_helpMenu; }
  // Opens the help file, or says that help cannot be had.
  void ShowHelp();
  void ShowAbout();
  void OnDisplayChanged();

 private:
  QMenu* m_helpMenu = nullptr;
};

}  // namespace hostprobe
