// The real dialogs driven as a user would, against the virtual scanner.
// Each state is saved as a picture in SCREENSHOT_DIR/<platform>/, to be
// looked at.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/qt/clip_player.h"
#include "app/qt/main_dialog.h"
#include "app/qt/wrong_model_dialog.h"
#include "app/resource_ids.h"
#include "app/tests/installation.h"
#include "platform/paths.h"
#include "platform/qt/single_instance.h"

namespace {

namespace fs = std::filesystem;

// A picture of the window as it is on the screen: from the display server
// when there is one, else as the window draws itself.
void Screenshot(QWidget& window, const QString& name) {
  // One folder per platform keeps pictures of different display back ends from overwriting each
  // other.
  const QString folder = QString(SCREENSHOT_DIR) + "/" + QGuiApplication::platformName();
  QDir().mkpath(folder);
  // Repainting at once, rather than at the next turn of the event loop, gets the latest changes
  // into the picture.
  window.repaint();
  QPixmap picture;
  if (QGuiApplication::platformName() == "xcb")
    picture = window.screen()->grabWindow(window.winId());
  // Covers the other platforms as well as a screen grab that gave nothing.
  if (picture.isNull()) picture = window.grab();
  EXPECT_TRUE(picture.save(folder + "/" + name + ".png")) << name.toStdString();
}

QString Text(const QWidget& dialog, int id) {
  // Items carry their layout id as object name, so the tests can find them without access to the
  // dialog's own map.
  const QWidget* item = dialog.findChild<QWidget*>(QString::number(id));
  if (auto* label = qobject_cast<const QLabel*>(item)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(item)) return button->text();
  // The marker matches no expected text, so a failed comparison names the id that was not found.
  return "<no item " + QString::number(id) + ">";
}

bool HasPicture(const QWidget& dialog, int id) {
  auto* label = dialog.findChild<QLabel*>(QString::number(id));
  return label && !label->pixmap().isNull();
}

// Null when the id is absent or belongs to another kind of widget.
QPushButton* Button(const QWidget& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

// The installation folder as drive C: and the working directory, the clip in
// its place, the virtual scanner's profile as the test asks.
class MainDialogGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.Load());
    // The drive mapping and the working directory belong to the whole process, so both are kept
    // before they are changed.
    m_savedC = platform::DriveFolder('C');
    m_savedFolder = fs::current_path();
    // The canonical form is absolute and free of symbolic links, so it still holds after the
    // working directory changes.
    const fs::path folder = fs::canonical(m_install.Path());
    platform::SetDriveFolder('C', folder.string());
    fs::current_path(folder);
    fs::copy_file(COGS_CLIP, folder / "util" / "cogs.avi");
  }

  void TearDown() override {
    // The next test in this process would otherwise start in this test's folder; the scanner
    // profile goes back to "good" for the same reason.
    fs::current_path(m_savedFolder);
    platform::SetDriveFolder('C', m_savedC);
    ::setenv("ZQSCAN_PROFILE", "good", 1);
  }

  // Opens the dialog, goes through Continue and Start under `profile`, and
  // waits for the verdict.
  void Run(MainDialog& dialog, const char* profile) {
    ::setenv("ZQSCAN_PROFILE", profile, 1);
    dialog.show();
    // Waits until the window is on the screen, so the clicks reach a dialog that is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // One button, 1148, serves both steps: this press is Continue, the next one is Start.
    QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
    // The spy has to exist before the press that starts the run, as it records only signals sent
    // after its creation.
    QSignalSpy finished(&dialog, &MainDialog::runFinished);
    QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
    // Checked right after the press, before the wait below turns the event loop and lets the
    // verdict in.
    EXPECT_EQ(dialog.Presenter().State().step, DialogStep::Running);
    EXPECT_FALSE(Button(dialog, 1)->isEnabled()) << "no input during the run";
    // The wait handles events, which the queued status lines need to reach the dialog; it gives up
    // after 60 seconds.
    ASSERT_TRUE(finished.wait(60000));
  }

  ResourceLibrary m_resources;
  Installation m_install;

 private:
  std::string m_savedC;
  fs::path m_savedFolder;
};

TEST_F(MainDialogGui, PassingRunThroughEveryStep) {
  MainDialog dialog(m_resources);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "ZQ Scanner Diagnostics");
  EXPECT_FALSE(dialog.windowIcon().isNull());
  EXPECT_EQ(Text(dialog, 1148), "&Continue");
  EXPECT_EQ(Text(dialog, 1), "&Cancel");
  EXPECT_TRUE(Text(dialog, 1159).startsWith("Before beginning the diagnostics test"));
  EXPECT_EQ(Text(dialog, 1049), "The test image looks like this:");
  EXPECT_TRUE(HasPicture(dialog, 1163));
  EXPECT_TRUE(HasPicture(dialog, 1162));
  // Picture 1166 belongs to the second step: Continue clears 1162 and fills 1166, while 1163 is
  // filled in both.
  EXPECT_FALSE(HasPicture(dialog, 1166));
  Screenshot(dialog, "1_first_step");

  QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
  EXPECT_EQ(Text(dialog, 1148), "&Start");
  EXPECT_TRUE(Text(dialog, 1159).startsWith("Place the color test image"));
  EXPECT_EQ(Text(dialog, 1049), "Correct position of the test image :");
  EXPECT_FALSE(HasPicture(dialog, 1162));
  EXPECT_TRUE(HasPicture(dialog, 1163));
  EXPECT_TRUE(HasPicture(dialog, 1166));
  EXPECT_TRUE(HasPicture(dialog, 1168));
  Screenshot(dialog, "2_second_step");

  // Keeps the checks to a single pass, and proves afterwards that the state in the middle of the
  // run was really seen.
  bool saved = false;
  QObject::connect(&dialog, &MainDialog::statusShown, [&] {
    // At the third status line the first label already holds its result while the second still
    // says what is going on, so one picture shows both kinds.
    if (!saved && dialog.Presenter().State().statusLines.size() == 3) {
      saved = true;
      // The clip must keep playing while the worker is busy, which shows that the window thread is
      // not blocked.
      EXPECT_TRUE(dialog.findChild<ClipPlayer*>("1161")->IsPlaying());
      EXPECT_EQ(Text(dialog, 1049), "Scanning completed successfully");
      EXPECT_EQ(Text(dialog, 1152), "Looking for the test image...");
      Screenshot(dialog, "3_running");
    }
  });
  QSignalSpy finished(&dialog, &MainDialog::runFinished);
  QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
  EXPECT_FALSE(Button(dialog, 1)->isEnabled()) << "no input during the run";
  // Asks to close in the middle of the run; the dialog must ignore it, since the worker still
  // reports to it.
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible()) << "the dialog stays while the run goes on";
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_TRUE(saved);

  EXPECT_EQ(Text(dialog, 1049), "Scanning completed successfully");
  // The same label read "Looking for the test image..." earlier: a result replaces the progress
  // text in its line.
  EXPECT_EQ(Text(dialog, 1152), "Test image found");
  EXPECT_EQ(Text(dialog, 1153), "MTF test completed successfully");
  EXPECT_EQ(Text(dialog, 1154), "COLOR test completed successfully");
  for (int icon : {1155, 1156, 1157, 1158, 1162}) EXPECT_TRUE(HasPicture(dialog, icon)) << icon;
  EXPECT_EQ(dialog.Presenter().State().messageIcon, res::kTickIcon);
  EXPECT_TRUE(Text(dialog, 1159).startsWith("ZQ Scanner Diagnostics Test complete."));
  // The step button has nothing left to start, and button 1 turns from Cancel into Done and
  // becomes the default.
  EXPECT_FALSE(Button(dialog, 1148)->isVisible());
  EXPECT_EQ(Text(dialog, 1), "&Done");
  EXPECT_TRUE(Button(dialog, 1)->isDefault());
  EXPECT_FALSE(dialog.findChild<ClipPlayer*>("1161")->IsPlaying());
  // The list keeps all eight status lines, also those that a later text has replaced in the four
  // labels.
  EXPECT_EQ(dialog.findChild<QListWidget*>("1147")->count(), 8);
  EXPECT_FALSE(dialog.findChild<QListWidget*>("1147")->isVisible());
  // The run's page where the step button was; no note after a whole run.
  ASSERT_NE(dialog.ReportButton(), nullptr);
  EXPECT_TRUE(dialog.ReportButton()->isVisible());
  // The two buttons share one place, so they must not be visible together.
  EXPECT_EQ(dialog.ReportButton()->geometry(), Button(dialog, 1148)->geometry());
  EXPECT_FALSE(dialog.NoteLabel()->isVisible());
  Screenshot(dialog, "4_passed");

  // The button that was disabled during the run closes the dialog now.
  QTest::mouseClick(Button(dialog, 1), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MainDialogGui, ShiftedTargetFailsTheReferenceTest) {
  MainDialog dialog(m_resources);
  Run(dialog, "shifted");
  EXPECT_EQ(Text(dialog, 1049), "Scanning completed successfully");
  EXPECT_EQ(Text(dialog, 1152), "The test image is not found !");
  // The icons count from 0, so index 1 belongs to the second line, label 1152.
  EXPECT_EQ(dialog.Presenter().State().lineIcons[1], res::kCrossIcon);
  // An empty third line shows that the run went no further once the image was not found.
  EXPECT_EQ(Text(dialog, 1153), "");
  EXPECT_EQ(dialog.Presenter().State().messageIcon, res::kCrossIcon);
  EXPECT_TRUE(Text(dialog, 1159).startsWith("One or more of the scanner tests have failed."));
  Screenshot(dialog, "5_failed");
}

TEST_F(MainDialogGui, BlurredScannerFailsTheMtfAndColourTests) {
  MainDialog dialog(m_resources);
  Run(dialog, "blurred");
  // The image is still found, so both measurements take place; a failed MTF test does not keep the
  // colour test from running.
  EXPECT_EQ(Text(dialog, 1152), "Test image found");
  EXPECT_EQ(Text(dialog, 1153), "MTF test failed");
  EXPECT_EQ(Text(dialog, 1154), "COLOR test failed");
  EXPECT_TRUE(Text(dialog, 1159).startsWith("One or more of the scanner tests have failed."));
  Screenshot(dialog, "6_failed_mtf");
}

// The note below the frame says why; the buttons move below it, inside the
// dialog.
void ExpectNoteAboveTheButtons(const MainDialog& dialog) {
  const QLabel* note = dialog.NoteLabel();
  EXPECT_TRUE(note->isVisible());
  // QRect::bottom() is the last row inside the rectangle: a frame at y 10 with height 90 ends at
  // 99, so the note may start at 99 or below.
  EXPECT_LE(dialog.findChild<QWidget*>("1165")->geometry().bottom(), note->y());
  EXPECT_LT(note->geometry().bottom(), Button(dialog, 1)->y());
  EXPECT_LE(Button(dialog, 1)->geometry().bottom(), dialog.height());
  // The label wraps its text, so the height it needs depends on its width; a smaller height would
  // hide the last line.
  EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "no line cut off";
}

TEST_F(MainDialogGui, MissingConfigurationGoesStraightToTheCrossAndSaysWhy) {
  // The file has to be gone before the run starts, as the run is what reports it.
  fs::remove(m_install.Path() / "util" / "testy.alf");
  MainDialog dialog(m_resources);
  Run(dialog, "good");
  // The run ends before its first status line, so all four lines stay empty and only the verdict
  // and the note tell what happened.
  for (int line : {1049, 1152, 1153, 1154}) EXPECT_EQ(Text(dialog, line), "") << line;
  EXPECT_EQ(dialog.Presenter().State().messageIcon, res::kCrossIcon);
  EXPECT_TRUE(Text(dialog, 1159).startsWith("One or more of the scanner tests have failed."));
  const QString note = dialog.NoteLabel()->text();
  // The name and the ending are checked separately, because the text around the name is not fixed
  // here.
  EXPECT_TRUE(note.contains("testy.alf")) << note.toStdString();
  // The ending pins both the message and its error number.
  EXPECT_TRUE(note.endsWith("Sorry, the file could not be found (104)")) << note.toStdString();
  ExpectNoteAboveTheButtons(dialog);
  EXPECT_FALSE(dialog.ReportButton()->isVisible()) << "no run, no page";
  Screenshot(dialog, "9_stopped_no_configuration");
}

// A run stopped by the scanner: the verdict stays text 109, the note names
// what to do.
TEST_F(MainDialogGui, LidOpenStopsTheRunAndSaysSo) {
  MainDialog dialog(m_resources);
  Run(dialog, "lid-open");
  // The verdict reads the same as after a measured failure; only the note tells the two apart.
  EXPECT_TRUE(Text(dialog, 1159).startsWith("One or more of the scanner tests have failed."));
  EXPECT_TRUE(dialog.NoteLabel()->text().endsWith("Please close the lid on the scanner and try again (305)"))
      << dialog.NoteLabel()->text().toStdString();
  ExpectNoteAboveTheButtons(dialog);
  Screenshot(dialog, "10_stopped_lid_open");
}

// Beside About, the menu offers the run's page once a run wrote one, and
// hands its file to the desktop's browser.
TEST_F(MainDialogGui, RunReportFromTheMenuAfterARun) {
  MainDialog dialog(m_resources);
  QList<QUrl> opened;
  // Records the address instead of starting a browser, and answers true as if the page had opened.
  dialog.SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  QAction* report = dialog.ReportAction();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(dialog.actions().contains(report));
  EXPECT_EQ(report->text(), "Open run report");
  // The same action is kept and checked again after the run, so it must be enabled in place and
  // not replaced.
  EXPECT_FALSE(report->isEnabled()) << "no page before a run";

  // A run with failed measurements still writes its page.
  Run(dialog, "blurred");
  EXPECT_TRUE(report->isEnabled());
  report->trigger();
  // Stops the test here when nothing was recorded, as the lines below read the first entry.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].isLocalFile()) << opened[0].toString().toStdString();
  const fs::path page = opened[0].toLocalFile().toStdString();
  EXPECT_EQ(page.extension(), ".html");
  EXPECT_TRUE(fs::exists(page)) << page;
  // Compares the folders themselves and not their spelling, so a symbolic link in either path
  // makes no difference.
  EXPECT_TRUE(fs::equivalent(page.parent_path(), m_install.Path() / "results" / "Diag")) << page;
}

// The button beside Done opens the page; when the desktop cannot, the note
// names where it is.
TEST_F(MainDialogGui, RunReportFromTheButtonOrWhereItIs) {
  MainDialog dialog(m_resources);
  QList<QUrl> opened;
  // The opener captures this by reference, so changing it later changes the answer without setting
  // a new opener.
  bool opens = true;
  dialog.SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return opens;
  });
  Run(dialog, "blurred");
  ASSERT_TRUE(dialog.ReportButton()->isVisible());
  EXPECT_FALSE(dialog.NoteLabel()->isVisible()) << "a measured failure stops nothing";
  QTest::mouseClick(dialog.ReportButton(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  const QString page = opened[0].toLocalFile();
  EXPECT_TRUE(fs::exists(page.toStdString())) << page.toStdString();
  // A page that opened leaves no note.
  EXPECT_FALSE(dialog.NoteLabel()->isVisible());

  opens = false;
  QTest::mouseClick(dialog.ReportButton(), Qt::LeftButton);
  // The failed attempt still went through the opener; the note comes on top of it.
  EXPECT_EQ(opened.size(), 2);
  // The note must name the same file that the first press handed over.
  EXPECT_TRUE(dialog.NoteLabel()->text().endsWith(page)) << dialog.NoteLabel()->text().toStdString();
  ExpectNoteAboveTheButtons(dialog);
  Screenshot(dialog, "11_report_not_opened");
}

TEST_F(MainDialogGui, AboutBoxFromTheMenu) {
  MainDialog dialog(m_resources);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QList<QAction*> actions = dialog.actions();
  ASSERT_FALSE(actions.isEmpty());
  // The About item is expected last in the menu, and the trigger below relies on that place.
  EXPECT_EQ(actions.back()->text(), "&About scanvet...");
  bool seen = false;
  // Triggering the action blocks until the box is closed, so the checks are queued beforehand and
  // run inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    seen = true;
    EXPECT_EQ(about->windowTitle(), "About scanvet");
    EXPECT_EQ(Text(*about, 1172), "scanvet Version 1.0");
    EXPECT_TRUE(HasPicture(*about, 1171));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(about));
    Screenshot(*about, "7_about");
    // Closing the box ends that loop and lets the trigger below return.
    QTest::mouseClick(Button(*about, 1), Qt::LeftButton);
  });
  actions.back()->trigger();
  // Fails when the queued checks never got as far as finding the box.
  EXPECT_TRUE(seen);
}

// OK ends the program; Escape goes on.
TEST_F(MainDialogGui, WrongModelDialogAnswers) {
  {
    WrongModelDialog dialog(m_resources);
    // Queued before exec() for the same reason as in the About test: exec() returns only once the
    // dialog is answered.
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      EXPECT_TRUE(Text(dialog, 1170).startsWith("This program was not designed"));
      Screenshot(dialog, "8_wrong_model");
      QTest::mouseClick(Button(dialog, 1169), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  }
  {
    WrongModelDialog dialog(m_resources);
    // The key goes to the dialog itself, and QDialog turns Escape into a rejection.
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  }
}

// A second start asks the running copy to restore and raise its window,
// then ends without showing anything.
TEST_F(MainDialogGui, SecondStartRaisesTheFirstWindow) {
  TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  // Leaves access to the owner alone, as is customary for a runtime folder.
  fs::permissions(runtime.Path(), fs::perms::owner_all);
  platform::SingleInstance first("scanvet");
  // The claim has to be made before the second process starts, or that one would become the first
  // copy.
  ASSERT_TRUE(first.Claim());
  MainDialog dialog(m_resources);
  first.SetWindow(&dialog);
  // Starts minimized, so that restoring the window is a visible change.
  dialog.showMinimized();
  QSignalSpy asked(&first, &platform::SingleInstance::activationRequested);

  QProcess second;
  // The child process inherits the environment, and with it the runtime folder in which the two
  // copies meet.
  second.start(SCANVET_PROGRAM, {"-C", QString::fromStdString(m_install.Path().string())});
  ASSERT_TRUE(second.waitForStarted());
  // Polls while handling events, since this process must answer the second copy; a plain blocking
  // wait would keep the first copy silent.
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The request may arrive after the second process has ended, so this is polled too; one start
  // makes exactly one request.
  QTRY_COMPARE(asked.count(), 1);
  EXPECT_FALSE(dialog.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(fs::exists(m_install.Path() / "diag")) << "the second copy stops before its report";
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

// The application lives as long as the tests, and no longer.
int main(int argc, char** argv) {
  // Widgets need the application object first. Qt also takes its own options out of the arguments
  // before the test library reads the rest.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
