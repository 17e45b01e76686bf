// The program against the virtual scanner, reached only by loading the access
// library by name. The check-out is process-wide, so each device profile runs
// in its own process (see device_profile.h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scanner/scan_settings.h"
#include "scanner/scanner.h"
#include "scanner/scanner_commands.h"
#include "scanner/tests/device/device_profile.h"

namespace {

// The value starts at -9999, a number no test here expects, so an inquiry that fails without
// writing its answer can't pass for a real setting. The kind is 'R' for the current value; the
// tests also pass 'L' and 'H' for the lower and upper limits. The check is non-fatal because a
// fatal gtest assertion can't be used in a function that returns a value.
int Inquire(ScannerConnection& connection, int setting, char kind = 'R') {
  int value = -9999;
  EXPECT_EQ(connection.InquireSetting(setting, kind, value), MR_OKAY) << "setting " << setting;
  return value;
}

TEST(GoodDevice, OpensAndIdentifiesTheOneViewColourModel) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.OpenConnection(), SCN_OK);
  EXPECT_EQ(connection.Model(), 14);
  EXPECT_EQ(connection.GetModel(), 14);
  EXPECT_EQ(connection.GetNumberOfViews(), 1);
}

TEST(GoodDevice, SecondScannerOpensWithoutNewCheckOut) {
  REQUIRE_PROFILE("good");
  // The device refuses a second check-out, so a second open that works never asked.
  ScannerHandle first;
  ScannerHandle second;
  CreateScanner(first);
  CreateScanner(second);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Connection().OpenConnection(), SCN_OK);
  EXPECT_EQ(second->Connection().Model(), 14);
  // Releasing the first scanner must not give back the check-out the second one still depends on,
  // so a set and its inquiry have to go on working afterwards.
  ReleaseScanner(first);
  EXPECT_EQ(second->Connection().SetSetting(SCAN_XRESOLUTION, 150), MR_OKAY);
  EXPECT_EQ(Inquire(second->Connection(), SCAN_XRESOLUTION), 150);
}

TEST(GoodDevice, SettingsRoundTripWithTheirRanges) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  // Tests of one profile can share a process and so a device state; the reset removes settings
  // left by an earlier test before the limits are read.
  EXPECT_EQ(connection.SetSetting(SCAN_RESET, 0), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_XRESOLUTION, 'L'), 12);
  EXPECT_EQ(Inquire(connection, SCAN_XRESOLUTION, 'H'), 1200);
  EXPECT_EQ(connection.SetSetting(SCAN_YRESOLUTION, 600), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_YRESOLUTION), 600);
  EXPECT_EQ(connection.SetSetting(SCAN_BRIGHTNESS, -20), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_BRIGHTNESS), -20);
  // A set gets no answer, so its MR_OKAY doesn't show that the device accepted the value. Reading
  // the device's error here does.
  EXPECT_EQ(CheckScannerError(), SCN_OK);
}

TEST(GoodDevice, SettingTheModelLacksAnswersNull) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  // Starting at 5 shows that the call itself writes the 0. Compare the busy device below, where
  // the caller's value is left alone.
  int value = 5;
  EXPECT_EQ(scanner.Connection().InquireCurrentSetting(SCAN_NUM_OF_VIEWS, value), MR_NO_SCANNER);
  EXPECT_EQ(value, 0);
}

TEST(GoodDevice, ScanWindowArrivesInScannerUnits) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  // The arguments are a position and an extent in inches, not two corners, and one inch is 300
  // units: 7.5 gives 2250, where a right edge at 7.5 with a left edge at 1.0 would give 1950. The
  // second window, 8.5 by 14 inches, gives 2550 by 4200.
  EXPECT_EQ(connection.SetScanWindow(1.0f, 2.0f, 7.5f, 11.0f), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_X_POSITION), 300);
  EXPECT_EQ(Inquire(connection, SCAN_Y_POSITION), 600);
  EXPECT_EQ(Inquire(connection, SCAN_X_EXTENT), 2250);
  EXPECT_EQ(Inquire(connection, SCAN_Y_EXTENT), 3300);
  EXPECT_EQ(connection.SetScanWindow(0.0f, 0.0f, 8.5f, 14.0f), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_X_EXTENT), 2550);
  EXPECT_EQ(Inquire(connection, SCAN_Y_EXTENT), 4200);
}

TEST(GoodDevice, BytesPerLinePastSixteenBitsAreReadInSixteenBits) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.SetSetting(SCAN_RESET, 0), MR_OKAY);
  EXPECT_EQ(connection.SetScanWindow(0.0f, 0.0f, 8.5f, 14.0f), MR_OKAY);
  // At 1200 dots an inch the 8.5 by 14 inch window holds 8.5 * 1200 = 10200 pixels a line and 14 *
  // 1200 = 16800 lines. The window itself was sent in units that don't depend on the resolution.
  EXPECT_EQ(connection.SetSetting(SCAN_XRESOLUTION, 1200), MR_OKAY);
  EXPECT_EQ(connection.SetSetting(SCAN_YRESOLUTION, 1200), MR_OKAY);
  // This pair selects 30-bit colour, which needs two bytes a sample: 10200 * 3 * 2 = 61200 bytes a
  // line.
  EXPECT_EQ(connection.SetType(1, 4), MR_OKAY);
  EXPECT_EQ(Inquire(connection, SCAN_PIXELS_PER_LINE), 10200);
  EXPECT_EQ(Inquire(connection, SCAN_NUMBER_LINES), 16800);
  // Three 16-bit samples a pixel: the scanner says 61200, which every
  // answer's 16-bit reading turns into -4336.
  EXPECT_EQ(Inquire(connection, SCAN_BYTES_PER_LINE), 61200 - 65536);
  EXPECT_EQ(CheckScannerError(), SCN_OK);
  // The resolution, window and data type are put back so that a later test in the same process
  // doesn't start from them.
  EXPECT_EQ(connection.SetSetting(SCAN_RESET, 0), MR_OKAY);
}

TEST(GoodDevice, DeviceErrorOfAnOutOfRangeSettingIsReported) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  // Reading the error first empties the stack, so the error found after the set below can only
  // come from that set.
  EXPECT_EQ(CheckScannerError(), SCN_OK);
  EXPECT_EQ(connection.SetSetting(SCAN_XRESOLUTION, 5000), MR_OKAY);  // a set gets no answer
  EXPECT_EQ(CheckScannerError(), DeviceErrorStatus(2));
  EXPECT_EQ(CheckScannerError(), SCN_OK);  // the stack was cleared
  // The device doesn't ignore the 5000 but limits it to 1200, the upper limit it reports for this
  // setting.
  EXPECT_EQ(Inquire(connection, SCAN_XRESOLUTION), 1200);
}

TEST(GoodDevice, SetTypeSelectsDataTypeAndWidth) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  // The first two fields are what SetType is given, the last two what the device must then report.
  // Width counts the bits of a whole pixel, so three 8-bit samples make 24 and three 10-bit
  // samples make 30.
  struct Case {
    int pixelType;
    int depthCode;
    int dataType;
    int dataWidth;
  };
  const Case cases[] = {{1, 3, 5, 24}, {1, 4, 5, 30}, {0, 3, 4, 8},
                        {0, 4, 4, 10}, {0, 2, 4, 4},  {0, 1, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(connection.SetType(c.pixelType, c.depthCode), MR_OKAY);
    int16_t value = 0;
    // The data type and width are asked for by their raw device numbers, so the check rests on the
    // scanner's own answer and not on a value held by the connection.
    EXPECT_EQ(InquireNumber(25, 'R', value), SCN_OK);
    EXPECT_EQ(value, c.dataType) << c.pixelType << "/" << c.depthCode;
    EXPECT_EQ(InquireNumber(26, 'R', value), SCN_OK);
    EXPECT_EQ(value, c.dataWidth) << c.pixelType << "/" << c.depthCode;
  }
  EXPECT_EQ(CheckScannerError(), SCN_OK);
}

TEST(GoodDevice, EveryDataTableDownloadsCleanly) {
  REQUIRE_PROFILE("good");
  Scanner scanner;
  const std::vector<uint8_t> data(1024, 0x11);
  // The loop relies on the table constants being consecutive integers. The same 1024 bytes serve
  // for each table.
  for (int table = LOAD_8_X_8_TONEMAP; table <= LOAD_RGB_GAINS; ++table) {
    EXPECT_EQ(LoadScannerTable(table, data), MR_OKAY) << table;
    // The error is read after each table, which names the table that failed and clears its error
    // before the next download.
    EXPECT_EQ(CheckScannerError(), SCN_OK) << table;
  }
}

TEST(TwoViewDevice, HasTwoViews) {
  REQUIRE_PROFILE("two-view");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  // The test makes no explicit OpenConnection call first; the model must be available without one.
  EXPECT_EQ(connection.Model(), 10);
  EXPECT_EQ(connection.GetNumberOfViews(), 2);
  // This scanner answers the view count itself, both as current value and as upper limit, whereas
  // the one-view device gives a null answer to the same setting.
  EXPECT_EQ(Inquire(connection, SCAN_NUM_OF_VIEWS), 2);
  EXPECT_EQ(Inquire(connection, SCAN_NUM_OF_VIEWS, 'H'), 2);
}

TEST(BusyDevice, IsInUse) {
  REQUIRE_PROFILE("busy");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.OpenConnection(), SCN_IN_USE);
  int value = 7;
  EXPECT_EQ(connection.InquireCurrentSetting(SCAN_XRESOLUTION, value), MR_SCANNER_IN_USE);
  // A busy device leaves the caller's 7 in place, unlike the null answer for a missing setting,
  // which writes 0.
  EXPECT_EQ(value, 7);
  EXPECT_EQ(connection.SetScanWindow(1, 1, 1, 1), MR_SCANNER_IN_USE);
  EXPECT_EQ(connection.GetModel(), 0);
}

TEST(AbsentDevice, IsModelZero) {
  REQUIRE_PROFILE("absent");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.OpenConnection(), SCN_UNAVAILABLE);
  EXPECT_EQ(connection.Model(), 0);
  EXPECT_EQ(connection.GetModel(), 0);
  // The view count falls back to 1 even with no scanner, so it can't be used to tell whether one
  // is present.
  EXPECT_EQ(connection.GetNumberOfViews(), 1);
  EXPECT_EQ(connection.SetSetting(SCAN_LAMP, 1), MR_NO_SCANNER);
}

TEST(IoErrorDevice, IsNoScanner) {
  REQUIRE_PROFILE("io-error");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.OpenConnection(), SCN_IO_ERROR);
  // Opening tells an I/O error apart from an absent device, but the setting commands report
  // MR_NO_SCANNER for both.
  EXPECT_EQ(connection.SetType(1, 3), MR_NO_SCANNER);
  EXPECT_EQ(connection.GetModel(), 0);
}

TEST(LidOpenDevice, WindowReportsTheOpenLid) {
  REQUIRE_PROFILE("lid-open");
  Scanner scanner;
  ScannerConnection& connection = scanner.Connection();
  EXPECT_EQ(connection.Model(), 14);
  // The error found before the window is dropped; the one its commands raise is not.
  EXPECT_EQ(connection.SetScanWindow(1, 1, 2, 2), MR_LID_OPEN);
  // The window call has already consumed the lid error, so a further check finds nothing left to
  // report.
  EXPECT_EQ(StatusToResult(CheckScannerError()), MR_OKAY);
}

// The model each ZQSCAN_MODEL number is identified as.
TEST(DeviceModel, IdentifiedThroughTheProbes) {
  // The model number comes from the environment, because one process can check out only one device
  // and so test only one model.
  const std::string number = Environment("ZQSCAN_MODEL");
  if (number.empty()) {
    GTEST_SKIP() << "needs ZQSCAN_MODEL";
  }
  // 11 and 12 name models this program does not know, 15 is newer than it.
  const int expected[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 13, 14, 0};
  const int model = std::atoi(number.c_str());
  // This must come before the look-up, as a number outside 0 to 15 would index past the 16
  // expected entries.
  ASSERT_TRUE(model >= 0 && model <= 15) << number;
  Scanner scanner;
  EXPECT_EQ(scanner.Connection().Model(), expected[model]);
  EXPECT_EQ(scanner.Connection().GetModel(), expected[model]);
  EXPECT_EQ(scanner.Connection().GetNumberOfViews(), model == 10 ? 2 : 1);
}

}  // namespace
