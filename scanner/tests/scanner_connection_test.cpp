/*
 * Checks the connection that turns setting numbers, inches and pixel types into scanner commands,
 * and command statuses into the MRESULT codes callers see. Constructing a connection already tries
 * the check-out and the model probes, so answers meant for those must be queued before it and
 * answers for later calls after it. The fixture starts from an open connection with the probes
 * forgotten; the open tests build their own to control the check-out. Table downloads and the
 * scanner handle, which work beside the connection, are checked at the end.
 */
#include "scanner/scanner_connection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "scanner/model_identification.h"
#include "scanner/scan_settings.h"
#include "scanner/scanner.h"
#include "testsupport/scripted_scanner.h"

namespace {

// A connection opened on a scripted scanner that answered none of the model
// probes; the writes of the open are forgotten.
class ConnectionTest : public testing::Test {
 protected:
  // The body runs after both members are constructed, so what it drops are the probes sent by the
  // connection's constructor.
  ConnectionTest() { m_scanner.ClearWrites(); }
  ScriptedScanner m_scanner;
  // Must stay declared after m_scanner: members are constructed in order, and the connection talks
  // to the scripted scanner at once. Destruction runs the other way, so the connection goes first.
  ScannerConnection m_connection;
};

TEST(OpenConnectionTest, FirstOpenChecksOutAndIdentifiesTheModel) {
  ScriptedScanner scanner;
  scanner.AnswerBlock("21", "x");  // answering the first probe
  ScannerConnection connection;
  EXPECT_EQ(scanner.checkOuts, 1);
  EXPECT_EQ(connection.Model(), 0);  // model 15 is not one this program knows
  EXPECT_EQ(scanner.Writes(), std::vector<std::string>{Esc("*s21E")});
  EXPECT_EQ(connection.OpenConnection(), SCN_OK);
  // Still the one probe from the constructor.
  EXPECT_EQ(scanner.Writes().size(), 1u);  // an open connection identifies no more
}

TEST(OpenConnectionTest, SecondScannerOpensWithoutNewCheckOut) {
  ScriptedScanner scanner;
  ScannerHandle first;
  CreateScanner(first);
  // Queued after the first scanner has opened, so the second one's probes take them. The null
  // answer for 21 moves the search on to 16, whose string gives model 13.
  scanner.AnswerNullBlock("21");
  scanner.AnswerBlock("16", kModelStringZQ313);
  ScannerHandle second;
  CreateScanner(second);
  ASSERT_NE(second, nullptr);
  // Both scanners share one library load and one check-out, but each identifies its own model.
  EXPECT_EQ(scanner.checkOuts, 1);
  EXPECT_EQ(scanner.loads, 1);
  EXPECT_EQ(second->Connection().Model(), 13);
  EXPECT_EQ(second->Connection().OpenConnection(), SCN_OK);
}

TEST(OpenConnectionTest, BusyScannerIsInUseUntilReleased) {
  ScriptedScanner scanner;
  scanner.checkOutAnswer = -100;
  ScannerConnection connection;
  int value = 42;
  EXPECT_EQ(connection.InquireSetting(SCAN_XRESOLUTION, 'R', value), MR_SCANNER_IN_USE);
  EXPECT_EQ(value, 42);  // a failed open writes nothing
  EXPECT_EQ(connection.SetSetting(SCAN_XRESOLUTION, 300), MR_SCANNER_IN_USE);
  EXPECT_EQ(connection.SetScanWindow(0, 0, 1, 1), MR_SCANNER_IN_USE);
  EXPECT_EQ(connection.SetType(1, 3), MR_SCANNER_IN_USE);
  EXPECT_TRUE(scanner.Writes().empty());
  // These two answer from defaults without trying the check-out. The five attempts counted below
  // are the constructor's and those of the four operations above.
  EXPECT_EQ(connection.GetModel(), 0);
  EXPECT_EQ(connection.GetNumberOfViews(), 1);

  // Every operation tries the check-out again; once free, the open succeeds.
  EXPECT_EQ(scanner.checkOuts, 5);
  scanner.checkOutAnswer = 1;
  EXPECT_EQ(connection.OpenConnection(), SCN_OK);
  EXPECT_EQ(connection.OpenConnection(), SCN_OK);
  // The first of the two opens succeeds and adds one attempt; the second finds the connection open
  // and adds none.
  EXPECT_EQ(scanner.checkOuts, 6);
  scanner.ClearWrites();
  // Queued after the open, or a model probe would have taken this answer.
  scanner.Answer(Esc("*s10323p300V"));
  EXPECT_EQ(connection.InquireSetting(SCAN_XRESOLUTION, 'R', value), MR_OKAY);
  EXPECT_EQ(value, 300);
}

TEST(OpenConnectionTest, OpenFailuresBecomeTheirResults) {
  // Here, status is what OpenConnection returns and result is what an operation makes of it.
  // Failed input or output and an unavailable scanner both end up as MR_NO_SCANNER; a scanner in
  // use keeps a result of its own.
  struct Case {
    int checkOut;
    bool missing;
    ScannerStatus status;
    MRESULT result;
  };
  const Case cases[] = {
      {-100, false, SCN_IN_USE, MR_SCANNER_IN_USE},
      {-10, false, SCN_IO_ERROR, MR_NO_SCANNER},
      {0, false, SCN_UNAVAILABLE, MR_NO_SCANNER},
      {1, true, SCN_UNAVAILABLE, MR_NO_SCANNER},
  };
  for (const Case& c : cases) {
    ScriptedScanner scanner;
    // Both must be set before the connection is constructed, because its constructor already tries
    // to open.
    scanner.checkOutAnswer = c.checkOut;
    scanner.libraryMissing = c.missing;
    ScannerConnection connection;
    EXPECT_EQ(connection.OpenConnection(), c.status) << c.checkOut;
    int value = 7;
    EXPECT_EQ(connection.InquireCurrentSetting(SCAN_BRIGHTNESS, value), c.result) << c.checkOut;
    EXPECT_EQ(value, 7);
    EXPECT_EQ(connection.Model(), 0);
  }
}

TEST_F(ConnectionTest, InquireSettingSignExtendsTheAnswer) {
  m_scanner.Answer(Esc("*s10317p-20V"));
  m_scanner.Answer(Esc("*s10323g1200V"));
  m_scanner.Answer(Esc("*s10489k0V"));
  int value = 0;
  EXPECT_EQ(m_connection.InquireCurrentSetting(SCAN_BRIGHTNESS, value), MR_OKAY);
  // The answer is a 16-bit number widened to int. Without sign extension, -20 would arrive as
  // 65516.
  EXPECT_EQ(value, -20);
  EXPECT_EQ(m_connection.InquireSetting(SCAN_XRESOLUTION, 'H', value), MR_OKAY);
  EXPECT_EQ(value, 1200);
  EXPECT_EQ(m_connection.InquireSetting(SCAN_X_POSITION, 'L', value), MR_OKAY);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(m_scanner.Written(), Esc("*s10317R") + Esc("*s10323H") + Esc("*s10489L"));
}

TEST_F(ConnectionTest, FailedInquiryWritesZero) {
  m_scanner.Answer(Esc("*s10323pN"));
  // Once the connection is open, a failed inquiry overwrites the value with 0, unlike a failed
  // open, which leaves it alone.
  int value = 5;
  EXPECT_EQ(m_connection.InquireCurrentSetting(SCAN_XRESOLUTION, value), MR_NO_SCANNER);
  EXPECT_EQ(value, 0);
  value = 5;
  EXPECT_EQ(m_connection.InquireCurrentSetting(SCAN_RESET, value), MR_LOGIC_ERROR);  // set only
  EXPECT_EQ(value, 0);
}

TEST_F(ConnectionTest, SettingsWithoutARowAreRefusedBeforeAnyIo) {
  // Refused as a logic error, the caller's mistake, and not as MR_NO_SCANNER, which reports
  // trouble with the device.
  for (int setting : {20, 29, 32, 34, -1, 1000}) {
    int value = 5;
    EXPECT_EQ(m_connection.InquireCurrentSetting(setting, value), MR_LOGIC_ERROR) << setting;
    EXPECT_EQ(m_connection.SetSetting(setting, 1), MR_LOGIC_ERROR) << setting;
  }
  EXPECT_TRUE(m_scanner.Writes().empty());
}

TEST_F(ConnectionTest, InquireOnlyAndSetOnlySettingsRefuseTheOtherWay) {
  for (int setting : {SCAN_FRONT_BUTTON_PUSHED, SCAN_OLDEST_ERROR_NUMBER, SCAN_PIXELS_PER_LINE,
                      SCAN_BYTES_PER_LINE, SCAN_NUMBER_LINES}) {
    EXPECT_EQ(m_connection.SetSetting(setting, 1), MR_LOGIC_ERROR) << setting;
  }
  for (int setting : {SCAN_CLEAR_BUTTON_PUSHED, SCAN_RESET, SCAN_RECALIBRATE}) {
    int value = 5;
    EXPECT_EQ(m_connection.InquireCurrentSetting(setting, value), MR_LOGIC_ERROR) << setting;
  }
  EXPECT_TRUE(m_scanner.Writes().empty());
}

TEST_F(ConnectionTest, SetSettingSendsTheSettingsRow) {
  struct Case {
    int setting;
    int16_t value;
    const char* bytes;
  };
  // The letter after the asterisk differs between settings (a, f or u), so the whole prefix
  // belongs to the setting's row. SCAN_RESET sends a bare E that carries no value, while
  // SCAN_RECALIBRATE does send its 0.
  const Case cases[] = {
      {SCAN_X_POSITION, 150, "*f150X"},
      {SCAN_Y_POSITION, 0, "*f0Y"},
      {SCAN_X_EXTENT, 2550, "*f2550P"},
      {SCAN_Y_EXTENT, 4200, "*f4200Q"},
      {SCAN_XRESOLUTION, 300, "*a300R"},
      {SCAN_YRESOLUTION, 600, "*a600S"},
      {SCAN_XSCALING, 100, "*a100E"},
      {SCAN_YSCALING, 100, "*a100F"},
      {SCAN_CONTRAST, -3, "*a-3K"},
      {SCAN_BRIGHTNESS, 5, "*a5L"},
      {SCAN_MIRROR, 1, "*a1M"},
      {SCAN_NEGATIVE, 1, "*a1I"},
      {SCAN_NUM_OF_VIEWS, 2, "*f2A"},
      {SCAN_VIEW_TYPE, 1, "*f1B"},
      {SCAN_SPEED, 2, "*u2E"},
      {SCAN_MATRIX, 3, "*u3T"},
      {SCAN_ELEMENT_POSITION, 4, "*f4F"},
      {SCAN_LAMP, 1, "*f1L"},
      {SCAN_DEVICE_SPECIFIC_TEST, 7, "*f7T"},
      {SCAN_MAX_LINES_PER_BUFFER, 64, "*u64V"},
      {SCAN_COMPRESSION, 1, "*a1C"},
      {SCAN_CLEAR_BUTTON_PUSHED, 0, "*a0A"},
      {SCAN_RESET, 0, "E"},
      {SCAN_LIGHT_WARMUP, 30, "*u30L"},
      {SCAN_TONEMAP, 2, "*u2K"},
      {SCAN_RECALIBRATE, 0, "*u0R"},
  };
  for (const Case& c : cases) {
    m_scanner.ClearWrites();
    EXPECT_EQ(m_connection.SetSetting(c.setting, c.value), MR_OKAY) << c.setting;
    EXPECT_EQ(m_scanner.Written(), Esc(c.bytes)) << c.setting;
  }
  // A write of 0 bytes is a short write, and a setting that could not be sent is reported as
  // MR_NO_SCANNER.
  m_scanner.writeResults = {0};
  EXPECT_EQ(m_connection.SetSetting(SCAN_LAMP, 1), MR_NO_SCANNER);
}

TEST_F(ConnectionTest, InquiresEveryInquirableSettingOnItsRow) {
  // The parameter number and final letter expected for each setting. Those ending in E are device
  // parameters without a current, lowest or highest form.
  const std::pair<int, const char*> cases[] = {
      {SCAN_X_POSITION, "10489R"},
      {SCAN_Y_POSITION, "10490R"},
      {SCAN_X_EXTENT, "10481R"},
      {SCAN_Y_EXTENT, "10482R"},
      {SCAN_XRESOLUTION, "10323R"},
      {SCAN_YRESOLUTION, "10324R"},
      {SCAN_XSCALING, "10310R"},
      {SCAN_YSCALING, "10311R"},
      {SCAN_CONTRAST, "10316R"},
      {SCAN_BRIGHTNESS, "10317R"},
      {SCAN_MIRROR, "10318R"},
      {SCAN_NEGATIVE, "10314R"},
      {SCAN_NUM_OF_VIEWS, "10466R"},
      {SCAN_VIEW_TYPE, "10462R"},
      {SCAN_SPEED, "10950R"},
      {SCAN_MATRIX, "10965R"},
      {SCAN_ELEMENT_POSITION, "10471R"},
      {SCAN_LAMP, "10477R"},
      {SCAN_DEVICE_SPECIFIC_TEST, "10485R"},
      {SCAN_MAX_LINES_PER_BUFFER, "10967R"},
      {SCAN_COMPRESSION, "10308R"},
      {SCAN_FRONT_BUTTON_PUSHED, "1044E"},
      {SCAN_OLDEST_ERROR_NUMBER, "261E"},
      {SCAN_PIXELS_PER_LINE, "1024E"},
      {SCAN_BYTES_PER_LINE, "1025E"},
      {SCAN_NUMBER_LINES, "1026E"},
      {SCAN_LIGHT_WARMUP, "10957R"},
      {SCAN_TONEMAP, "10956R"},
  };
  for (const auto& [setting, inquiry] : cases) {
    m_scanner.ClearWrites();
    std::string answer = Esc(std::string("*s") + inquiry);
    // Turns the inquiry into the start of its answer: "*s10323R" becomes "*s10323p", and "*s1025E"
    // becomes "*s1025d". The number and its V are added next.
    answer.back() = answer.back() == 'R' ? 'p' : 'd';
    m_scanner.Answer(answer + "17V");
    int value = 0;
    EXPECT_EQ(m_connection.InquireCurrentSetting(setting, value), MR_OKAY) << setting;
    EXPECT_EQ(value, 17) << setting;
    EXPECT_EQ(m_scanner.Written(), Esc(std::string("*s") + inquiry)) << setting;
  }
}

// The error-stack look of a scanner with an empty stack.
std::string NoErrors() { return Esc("*s257d0V"); }

// The order is part of the check: position x and y, then width and height, joined without anything
// between them.
std::string WindowBytes(int x, int y, int width, int height) {
  return Esc("*f" + std::to_string(x) + "X") + Esc("*f" + std::to_string(y) + "Y") +
         Esc("*f" + std::to_string(width) + "P") + Esc("*f" + std::to_string(height) + "Q");
}

TEST_F(ConnectionTest, ScanWindowIsSentInScannerUnitsBetweenErrorChecks) {
  // One answer for the look at the error stack before the window and one for the look after it.
  m_scanner.Answer(NoErrors());
  m_scanner.Answer(NoErrors());
  // There are 300 units to an inch, so 8.5 becomes 2550 and 11 becomes 3300.
  EXPECT_EQ(m_connection.SetScanWindow(1.0f, 2.0f, 8.5f, 11.0f), MR_OKAY);
  EXPECT_EQ(m_scanner.Written(), Esc("*s257E") + WindowBytes(300, 600, 2550, 3300) + Esc("*s257E"));
}

TEST_F(ConnectionTest, ScanWindowTruncatesAndWraps) {
  struct Case {
    float inches;
    int units;
  };
  // The product is cut toward zero, then reduced to 16 bits: 0.999 * 300 = 299.7 gives 299, -299.7
  // gives -299, and 60000 - 65536 = -5536. NaN, infinity and products far too large, such as 1e10
  // * 300, become 0.
  const Case cases[] = {
      {0.999f, 299},
      {0.0f, 0},
      {-0.5f, -150},
      {-0.999f, -299},
      {200.0f, -5536},  // 60000 in 16 bits
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 0},
      {1e10f, 0},
  };
  for (const Case& c : cases) {
    m_scanner.ClearWrites();
    m_scanner.Answer(NoErrors());
    m_scanner.Answer(NoErrors());
    EXPECT_EQ(m_connection.SetScanWindow(c.inches, 0, 0, 0), MR_OKAY) << c.inches;
    // Write 0 is the look at the error stack, so x is write 1.
    EXPECT_EQ(m_scanner.Writes()[1], Esc("*f" + std::to_string(c.units) + "X")) << c.inches;
  }
}

TEST_F(ConnectionTest, UnreachableScannerGetsNoWindow) {
  // No value, an answer to another parameter, and no answer at all (the empty string queues
  // nothing). Each one stops the call after its first inquiry.
  const std::string answers[] = {Esc("*s257dN"), Esc("*s258d0V"), ""};
  for (const std::string& answer : answers) {
    m_scanner.ClearWrites();
    if (!answer.empty()) m_scanner.Answer(answer);
    EXPECT_EQ(m_connection.SetScanWindow(1, 1, 1, 1), MR_NO_SCANNER);
    EXPECT_EQ(m_scanner.Written(), Esc("*s257E"));
  }
}

TEST_F(ConnectionTest, ErrorBeforeTheWindowIsDroppedAndTheOneAfterReported) {
  // The old error is read and cleared before the window goes out, so that the second look reports
  // what the window itself caused: the open lid and not the jam.
  m_scanner.Answer(Esc("*s257d1V"));
  m_scanner.Answer(Esc("*s261d1024V"));  // a jam left over from before
  m_scanner.Answer(Esc("*s257d1V"));
  m_scanner.Answer(Esc("*s261d1027V"));  // the lid is open
  EXPECT_EQ(m_connection.SetScanWindow(1, 1, 1, 1), MR_LID_OPEN);
  EXPECT_EQ(m_scanner.Written(), Esc("*s257E") + Esc("*s261E") + Esc("*oE") +
                                     WindowBytes(300, 300, 300, 300) + Esc("*s257E") +
                                     Esc("*s261E") + Esc("*oE"));
}

TEST_F(ConnectionTest, ScanWindowStopsAtTheFirstFailedSend) {
  m_scanner.Answer(NoErrors());
  m_scanner.Answer(NoErrors());
  // Each 7 is a complete write, the escape byte plus six characters. After the failed y, width and
  // height are not sent, but the error stack is still read, and because it is empty the result is
  // MR_OKAY.
  m_scanner.writeResults = {7, 7, 0};  // inquiry, x, then y fails
  EXPECT_EQ(m_connection.SetScanWindow(1, 1, 1, 1), MR_OKAY);
  EXPECT_EQ(m_scanner.Writes(),
            (std::vector<std::string>{Esc("*s257E"), Esc("*f300X"), Esc("*f300Y"), Esc("*s257E")}));
}

struct TypeCase {
  int pixelType;
  int depthCode;
  // Empty for a pixel type that sends nothing, which still counts as MR_OKAY.
  std::vector<std::string> writes;
};

// The fixture already derives from testing::Test through ConnectionTest, so the parameter comes
// from WithParamInterface; TestWithParam would bring in a second Test base.
class SetTypeTest : public ConnectionTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(SetTypeTest, SendsDataTypeAndWidth) {
  EXPECT_EQ(m_connection.SetType(GetParam().pixelType, GetParam().depthCode), MR_OKAY);
  EXPECT_EQ(m_scanner.Writes(), GetParam().writes);
}

// Pixel type 0 with depth code 1 sends *a0T alone. Its codes 2, 3 and 4 send *a4T with widths 4, 8
// and 10, and pixel type 1 sends *a5T with width 24 for code 3 or 30 for code 4. Other depth codes
// send the type without a width, so the scanner keeps the one it has.
INSTANTIATE_TEST_SUITE_P(
    Types, SetTypeTest,
    testing::Values(TypeCase{0, 1, {Esc("*a0T")}}, TypeCase{0, 2, {Esc("*a4T"), Esc("*a4G")}},
                    TypeCase{0, 3, {Esc("*a4T"), Esc("*a8G")}},
                    TypeCase{0, 4, {Esc("*a4T"), Esc("*a10G")}}, TypeCase{0, 0, {Esc("*a4T")}},
                    TypeCase{0, 5, {Esc("*a4T")}}, TypeCase{1, 3, {Esc("*a5T"), Esc("*a24G")}},
                    TypeCase{1, 4, {Esc("*a5T"), Esc("*a30G")}}, TypeCase{1, 1, {Esc("*a5T")}},
                    TypeCase{1, 2, {Esc("*a5T")}}, TypeCase{2, 3, {}}, TypeCase{-1, 3, {}}));

TEST_F(ConnectionTest, SetTypeReportsTheLastCommandSent) {
  // A complete command is 5 bytes here. The second result replaces the first, so a failed type is
  // hidden by a width that goes out, and a failed width is reported.
  m_scanner.writeResults = {0, 5};  // the type fails, the width goes out
  EXPECT_EQ(m_connection.SetType(0, 3), MR_OKAY);
  m_scanner.writeResults = {5, 0};
  EXPECT_EQ(m_connection.SetType(0, 3), MR_NO_SCANNER);
  m_scanner.writeResults = {0};
  EXPECT_EQ(m_connection.SetType(0, 1), MR_NO_SCANNER);
}

TEST(LoadScannerTableTest, MapsEachTableToItsDownloadType) {
  ScriptedScanner scanner;
  // LoadScannerTable takes no connection, so nothing else would bind the library for it.
  ASSERT_EQ(BindScannerLibrary(), SCN_OK);
  // Download type and byte count, indexed by table number. Tables 6 and 7 share download type 10.
  const std::pair<int, int> tables[] = {{1, 256}, {2, 9},    {4, 3},    {7, 192}, {8, 6},
                                        {9, 18},  {10, 774}, {10, 774}, {11, 258}};
  // Larger than the tables need: the table decides how many bytes are sent, not the caller's span,
  // which must merely be long enough.
  const std::vector<uint8_t> data(1024, 0x5A);
  for (int table = 0; table < 9; ++table) {
    scanner.ClearWrites();
    const auto [type, bytes] = tables[table];
    EXPECT_EQ(DownloadTypeMap(table), type);
    EXPECT_EQ(LoadScannerTable(table, data), MR_OKAY) << table;
    EXPECT_EQ(scanner.Written(), Esc("*a" + std::to_string(type) + "D") +
                                     Esc("*a" + std::to_string(bytes) + "W") +
                                     std::string(bytes, 0x5A))
        << table;
  }
  scanner.ClearWrites();
  EXPECT_EQ(LoadScannerTable(9, data), MR_LOGIC_ERROR);
  EXPECT_EQ(LoadScannerTable(-1, data), MR_LOGIC_ERROR);
  // This table needs 258 bytes. Too little data is a logic error and sends nothing, whereas a
  // failed write is MR_NO_SCANNER.
  EXPECT_EQ(LoadScannerTable(LOAD_RGB_GAINS, std::span(data).first(100)), MR_LOGIC_ERROR);
  EXPECT_TRUE(scanner.Writes().empty());
  scanner.writeResults = {0};
  EXPECT_EQ(LoadScannerTable(LOAD_CAL_PARAMS, data), MR_NO_SCANNER);
}

// The handle owns the scanner and GetScanner lends a plain pointer, which dangles once the handle
// is released. Releasing an empty handle is allowed, and GetScanner on one returns 0 with a null
// pointer, so callers must test the pointer and not the result.
TEST(ScannerHandleTest, CreateGetRelease) {
  ScriptedScanner scanner;
  ScannerHandle handle;
  CreateScanner(handle);
  ASSERT_NE(handle, nullptr);
  Scanner* pointer = nullptr;
  EXPECT_EQ(GetScanner(handle, pointer), 0);
  EXPECT_EQ(pointer, handle.get());
  // Taken after creation, since opening has already sent the model probes.
  const size_t writes = scanner.Writes().size();
  ReleaseScanner(handle);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(scanner.Writes().size(), writes);  // destroying a scanner sends nothing
  ReleaseScanner(handle);
  EXPECT_EQ(GetScanner(handle, pointer), 0);
  EXPECT_EQ(pointer, nullptr);
}

}  // namespace
