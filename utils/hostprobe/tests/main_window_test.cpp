/*
 * Opens the real main window and about box and checks what they show, offer and report. A modal
 * box holds its caller until it is dismissed, so ModalBox queues a callback that reads and accepts
 * the box from inside its own event loop. The help tests put their own function in place of the
 * window's URL opener: no browser starts, and the test decides whether opening succeeds. Two tests
 * also save a picture of the widget they have just checked.
 */
#include "utils/hostprobe/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

#include "utils/hostprobe/about_box.h"
#include "utils/hostprobe/about_info.h"
#include "utils/hostprobe/system_registry.h"
#include "utils/hostprobe/tests/machine_fixture.h"

namespace {

// The fixture lives only for this call. The report is a finished string by then, so the window
// needs nothing from the machine behind it.
QString Piix3Report() {
  MachineFixture machine;
  machine.Add({"0000:00:07.0", 0x8086, 0x7000, 0x01, 0x0001});
  machine.Add({"0000:00:07.1", 0x8086, 0x7010, 0x00});
  machine.Add({"0000:00:07.2", 0x8086, 0x7020, 0x01});
  return QString::fromStdString(machine.Report());
}

// The picture format follows from the suffix in `name`. A picture that cannot be saved fails the
// test without ending it.
void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString path = QString(SCREENSHOT_FOLDER) + "/" + name;
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

using MenuItems = std::vector<std::pair<QString, bool>>;

// Texts and enabled states of a menu's items, separators left out.
MenuItems ItemsOf(QMenu* menu) {
  MenuItems items;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) items.emplace_back(action->text(), action->isEnabled());
  return items;
}

// Titles are compared with their mnemonic, so "&File" is found and "File" is not. Null when no
// entry has the title; ItemsOf needs a real menu.
QMenu* MenuNamed(QMainWindow& window, const QString& title) {
  for (QAction* action : window.menuBar()->actions())
    if (action->text() == title) return action->menu();
  return nullptr;
}

// All three texts stay empty when no message box appeared, which is how a test tells that nothing
// was reported.
struct BoxSeen {
  QString title, text, details;
};

// Runs `open`, which shows a modal box; returns what the box said and closes it.
BoxSeen ModalBox(const std::function<void()>& open) {
  BoxSeen seen;
  // Queued before open(), because that call does not return while the box is up; the box's event
  // loop is what runs this callback.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {box->windowTitle(), box->text(), box->informativeText()};
    box->accept();
  });
  open();
  return seen;
}

TEST(MainWindowTest, PaintsTheReport) {
  hostprobe::MainWindow window(Piix3Report());
  // Shown before measuring: the layout gives the central widget its real height only when the
  // window is shown.
  window.show();
  EXPECT_EQ(window.windowTitle(), "HostProbe");
  // The whole report fits the window it opens with.
  const QWidget* view = window.centralWidget();
  EXPECT_GE(view->height(), view->sizeHint().height());
  SaveScreenshot(window, "hostprobe_window.png");
}

// File and Help are compared as whole lists, so a missing, extra or reordered item fails too. Edit
// is checked only for its enabled states.
TEST(MainWindowTest, FileAndEditItemsAreDisabledButExit) {
  hostprobe::MainWindow window("");
  EXPECT_EQ(ItemsOf(MenuNamed(window, "&File")),
            (MenuItems{{"&New", false}, {"&Open...", false}, {"&Save", false}, {"Save &As...", false},
                   {"&Print...", false}, {"P&rint Setup...", false}, {"E&xit", true}}));
  for (const auto& [text, enabled] : ItemsOf(MenuNamed(window, "&Edit"))) EXPECT_FALSE(enabled) << text.toStdString();
  EXPECT_EQ(ItemsOf(MenuNamed(window, "&Help")),
            (MenuItems{{"&Contents", true}, {"&Search for Help On...", true}, {"&How to Use Help", true},
                   {"&About HostProbe...", true}}));
}

TEST(MainWindowTest, RightButtonPopsUpTheHelpMenu) {
  hostprobe::MainWindow window("");
  window.show();
  QWidget* view = window.centralWidget();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
  // sendEvent delivers the event before it returns, so the menu can be checked at once. The menu
  // must pop up without blocking, or this call would wait for it to close.
  QApplication::sendEvent(view, &event);
  EXPECT_TRUE(window.HelpMenu()->isVisible());
  window.HelpMenu()->close();
}

// Every help item opens the page installed beside the program (the build
// puts it beside the test, too), and nothing else is shown.
TEST(MainWindowTest, HelpItemsOpenTheHelpPage) {
  const QString page = hostprobe::MainWindow::HelpPageBesideProgram();
  ASSERT_TRUE(QFileInfo::exists(page)) << page.toStdString();
  hostprobe::MainWindow window("");
  std::vector<QUrl> opened;
  window.SetUrlOpener([&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  for (const QString item : {"&Contents", "&Search for Help On...", "&How to Use Help"}) {
    // Emptied for each item, so that the check below demands exactly one opened page per trigger.
    opened.clear();
    const QList<QAction*> actions = window.HelpMenu()->actions();
    auto action = std::find_if(actions.begin(), actions.end(), [&](QAction* a) { return a->text() == item; });
    // Ends the test here when the item is gone, since the next line dereferences the iterator.
    ASSERT_NE(action, actions.end()) << item.toStdString();
    const BoxSeen box = ModalBox([action] { (*action)->trigger(); });
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile(page)}) << item.toStdString();
    EXPECT_TRUE(box.text.isEmpty()) << box.text.toStdString();
  }
}

TEST(MainWindowTest, BrowserThatCannotStartIsReportedWithThePagesPath) {
  hostprobe::MainWindow window("");
  // Returning false stands for a browser that did not start.
  window.SetUrlOpener([](const QUrl&) { return false; });
  const BoxSeen box = ModalBox([&window] { window.ShowHelp(); });
  EXPECT_EQ(box.title, "HostProbe");
  EXPECT_EQ(box.text, "Unable to activate help");
  EXPECT_TRUE(box.details.contains(hostprobe::MainWindow::HelpPageBesideProgram())) << box.details.toStdString();
  EXPECT_TRUE(box.details.contains("browser")) << box.details.toStdString();
}

TEST(MainWindowTest, MissingHelpPageIsReportedWithItsPath) {
  const QString page = QDir::temp().filePath("no-such-folder/hostprobe-help.html");
  // The second argument replaces the page beside the program, so the installed page does not
  // matter here.
  hostprobe::MainWindow window("", page);
  bool opened = false;
  // Notes the call and reports success in one expression. The opener must not be reached at all:
  // the missing page has to be noticed first.
  window.SetUrlOpener([&opened](const QUrl&) { return opened = true; });
  const BoxSeen box = ModalBox([&window] { window.ShowHelp(); });
  EXPECT_FALSE(opened);
  EXPECT_EQ(box.title, "HostProbe");
  EXPECT_EQ(box.text, "Unable to activate help");
  EXPECT_TRUE(box.details.contains(page)) << box.details.toStdString();
  EXPECT_TRUE(box.details.contains("missing")) << box.details.toStdString();
}

TEST(MainWindowTest, DisplayChangeIsReported) {
  hostprobe::MainWindow window("");
  const BoxSeen box = ModalBox([&window] { window.OnDisplayChanged(); });
  EXPECT_EQ(box.title, "HostProbe");
  EXPECT_EQ(box.text, "Display Changed");
}

TEST(AboutBoxTest, ShowsTheVersionAndTheRunningSystem) {
  hostprobe::AboutBox box;
  EXPECT_EQ(box.windowTitle(), "About HostProbe");
  // The labels are found by object name: 404 looks for "field404".
  auto field = [&box](int id) { return box.findChild<QLabel*>(QString("field%1").arg(id))->text(); };
  const std::string system = hostprobe::SystemText(platform::GetOsVersion());
  EXPECT_EQ(field(404).toStdString(), system);
  // Both sides of the check above come from the same functions, so this one makes sure that a real
  // version was read.
  EXPECT_TRUE(system.starts_with("Linux ") && !system.starts_with("Linux 0.0")) << system;
  EXPECT_EQ(field(406), "Running on:");
  EXPECT_EQ(field(400), hostprobe::ProgramVersion().companyName);
  box.show();
  SaveScreenshot(box, "hostprobe_about.png");
}

}  // namespace
