/*
 * Shows a finished report as painted text inside a window with a mostly disabled menu bar. The
 * view splits the report into lines once, and its size hint and painting both work from that list
 * with the same line height and margins, so a change to one needs the matching change in the
 * other. A right click travels from the view as a signal to the window, which pops up its Help
 * menu there. Help and display changes are answered with message boxes owned by the window.
 */
#include "utils/hostprobe/main_window.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "utils/hostprobe/about_box.h"

namespace hostprobe {
namespace {

constexpr char kTitle[] = "HostProbe";
constexpr char kHelpPage[] = "hostprobe-help.html";
constexpr char kNoHelp[] = "Unable to activate help";
constexpr int kMinimumColumns = 64;
constexpr int kMinimumLines = 24;

// Line height as the report is laid out: the font's height and its leading.
int LineHeight(const QFontMetrics& metrics) { return metrics.height() + metrics.leading(); }

// The action gets no handler, since a disabled item cannot be triggered.
void AddDisabled(QMenu* menu, const char* text) { menu->addAction(text)->setEnabled(false); }

}  // namespace

ReportView::ReportView(const QString& report, QWidget* parent) : QWidget(parent) {
  // Splitting gives at least one element even for an empty report, so last() is valid; "a\nb\n"
  // gives "a", "b" and an empty string that is dropped.
  m_lines = report.split('\n');
  // Text after the last line end is no line of its own.
  if (m_lines.last().isEmpty()) m_lines.removeLast();
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);
}

// Room for the whole report, and never smaller than an ordinary new window.
QSize ReportView::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  int width = 0;
  for (const QString& line : m_lines) width = std::max(width, metrics.horizontalAdvance(line));
  width += 2 * metrics.averageCharWidth();
  // The two extra lines are the blank one that painting leaves at the top and one more at the
  // bottom: 30 report lines ask for 32 line heights, 10 lines for the minimum of 24.
  const int lines = std::max<int>(m_lines.size() + 2, kMinimumLines);
  return QSize(std::max(width, kMinimumColumns * metrics.averageCharWidth()), lines * LineHeight(metrics));
}

void ReportView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics = fontMetrics();
  const int x = metrics.averageCharWidth();
  for (int i = 0; i < m_lines.size(); ++i) {
    // Starting at i + 1 leaves the first line height blank. drawText takes the baseline, not the
    // top, hence the ascent added below.
    const int top = (i + 1) * LineHeight(metrics);
    painter.drawText(x, top + metrics.ascent(), m_lines[i]);
  }
}

// Sends screen coordinates, because the menu popup that receives them expects those and not
// positions inside the view.
void ReportView::contextMenuEvent(QContextMenuEvent* event) { emit contextRequested(event->globalPos()); }

MainWindow::MainWindow(const QString& report, QString helpPage, QWidget* parent)
    : QMainWindow(parent), m_helpPage(std::move(helpPage)) {
  // The default opener passes on whether the desktop accepted the URL; ShowHelp relies on a false
  // result to explain the failure.
  m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  setWindowTitle(kTitle);
  // The window owns the view through Qt's parent link, so nothing deletes it by hand.
  auto* view = new ReportView(report, this);
  setCentralWidget(view);

  QMenu* file = menuBar()->addMenu("&File");
  for (const char* text : {"&New", "&Open...", "&Save", "Save &As...", "&Print...", "P&rint Setup..."})
    AddDisabled(file, text);
  file->addSeparator();
  file->addAction("E&xit", this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu("&Edit");
  for (const char* text : {"&Undo", "Cu&t", "&Copy", "&Paste", "Paste &Link", "Lin&ks..."})
    AddDisabled(edit, text);

  m_helpMenu = menuBar()->addMenu("&Help");
  m_helpMenu->addAction("&Contents", this, &MainWindow::ShowHelp);
  m_helpMenu->addAction("&Search for Help On...", this, &MainWindow::ShowHelp);
  m_helpMenu->addAction("&How to Use Help", this, &MainWindow::ShowHelp);
  m_helpMenu->addSeparator();
  m_helpMenu->addAction("&About HostProbe...", this, &MainWindow::ShowAbout);

  connect(view, &ReportView::contextRequested, this,
          [this](const QPoint& position) { m_helpMenu->popup(position); });
  // A session may have no primary screen, hence the null test. The connection stays with the
  // screen that is primary now, while the handler asks for the primary screen again.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    connect(screen, &QScreen::geometryChanged, this, &MainWindow::OnDisplayChanged);
}

QString MainWindow::HelpPageBesideProgram() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(kHelpPage);
}

// The file is tested before the opener runs, so a missing page and a browser that will not start
// get different advice. Success returns early; the box below is reached with `why` filled in.
void MainWindow::ShowHelp() {
  const QString path = QDir::toNativeSeparators(m_helpPage);
  QString why;
  if (!QFileInfo::exists(m_helpPage))
    why = QString("The help page %1 is missing. Install HostProbe again to get it back.").arg(path);
  else if (!m_openUrl(QUrl::fromLocalFile(m_helpPage)))
    why = QString("No web browser could be started. Open the help page %1 in one yourself.").arg(path);
  else
    return;
  QMessageBox box(QMessageBox::Critical, kTitle, kNoHelp, QMessageBox::Ok, this);
  box.setInformativeText(why);
  box.exec();
}

void MainWindow::ShowAbout() {
  AboutBox box(this);
  box.exec();
}

// Beeps instead of opening a box when there is no primary screen or it reports a colour depth of
// zero.
void MainWindow::OnDisplayChanged() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen && screen->depth() != 0) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, "Display Changed", QMessageBox::Ok, this);
    box.exec();
  } else {
    QApplication::beep();
  }
}

}  // namespace hostprobe
