// The dialog on a fresh installation of the shipped configuration, driven as
// a user would: Continue, Start, and the verdict with four ticks. Its picture
// after the run is saved in SCREENSHOT_DIR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "app/qt/main_dialog.h"
#include "app/resource_ids.h"
#include "app/resource_library.h"
#include "platform/paths.h"
#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Items are looked up by object name, the decimal form of the resource id. A missing label yields
// a text naming the id, so the comparison fails readably instead of dereferencing null.
QString Text(const QWidget& dialog, int id) {
  auto* label = dialog.findChild<QLabel*>(QString::number(id));
  return label ? label->text() : "<no item " + QString::number(id) + ">";
}

QPushButton* Button(const QWidget& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

TEST(InstalledDialog, GoodScannerPassesEveryStage) {
  TempFolder folder;
  const fs::path dist = folder.Path() / "dist";
  CommandResult install = RunCommand(
      Quote(CMAKE_COMMAND) + " --install " + Quote(BUILD_DIR) + " --prefix " + Quote(dist.string()),
      folder.Path());
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  // What start-up does before the dialog: the installation folder is drive
  // C: and the working directory, and c:\diag exists.
  const fs::path saved = fs::current_path();
  // canonical throws when the folder does not exist, so the install has to come first.
  platform::SetDriveFolder('C', fs::canonical(dist).string());
  fs::current_path(dist);
  fs::create_directory(dist / "diag");
  ::setenv("ZQSCAN_PROFILE", "good", 1);

  ResourceLibrary resources;
  ASSERT_TRUE(resources.Load());
  MainDialog dialog(resources);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The same button is clicked twice: this click is Continue, the next one Start.
  QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
  QSignalSpy finished(&dialog, &MainDialog::runFinished);
  QTest::mouseClick(Button(dialog, 1148), Qt::LeftButton);
  // wait runs the event loop for up to 60 s and counts only a signal that arrives meanwhile, so
  // the run must finish after the click has returned.
  ASSERT_TRUE(finished.wait(60000));

  EXPECT_EQ(Text(dialog, 1049), "Scanning completed successfully");
  EXPECT_EQ(Text(dialog, 1152), "Test image found");
  EXPECT_EQ(Text(dialog, 1153), "MTF test completed successfully");
  EXPECT_EQ(Text(dialog, 1154), "COLOR test completed successfully");
  const MainDialogState& state = dialog.Presenter().State();
  for (int stage = 0; stage < MainDialogState::kStages; ++stage)
    EXPECT_EQ(state.lineIcons[stage], res::kTickIcon) << stage;
  EXPECT_EQ(state.messageIcon, res::kTickIcon);
  EXPECT_EQ(Text(dialog, 1159),
            "ZQ Scanner Diagnostics Test complete. \nThe scanner successfully passed all tests.");
  EXPECT_TRUE(fs::exists(dist / "diag" / "ScanImg.tif"));

  QDir().mkpath(SCREENSHOT_DIR);
  dialog.repaint();
  QPixmap picture;
  // Under X11 the picture is taken from the screen, as the user sees it; on other platforms, or
  // when that grab comes back null, the widget renders itself into the pixmap.
  if (QGuiApplication::platformName() == "xcb") picture = dialog.screen()->grabWindow(dialog.winId());
  if (picture.isNull()) picture = dialog.grab();
  EXPECT_TRUE(picture.save(SCREENSHOT_DIR "/dialog_passed.png"));

  QTest::mouseClick(Button(dialog, 1), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  // Leaves dist before the temporary folder goes out of scope, so the working directory no longer
  // lies inside it.
  fs::current_path(saved);
}

}  // namespace

int main(int argc, char** argv) {
  // Widgets need a living QApplication, so it spans all tests. It also removes Qt's own options,
  // such as -platform, from argv before GoogleTest parses the rest.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
