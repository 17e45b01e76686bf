/*
 * Checks how TestHandler::ReadConfig turns a configuration and the files it names into items,
 * paths, targets and a logger, and which code, file and key it leaves on failure. The tests write
 * small files below the fixture's C: folder, read a configuration and inspect the handler and the
 * error record. The fixture's ReadConfig takes only the lines under test and supplies at least the
 * logger line itself, which is why it accepts an empty text; m_handler.ReadConfig reads a file
 * exactly as it stands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handler_fixture.h"
#include "platform/ui_services.h"

namespace {

using Names = std::vector<std::string>;

// Gives each test an installed library mtf.dll and a parameter file mtf.cfg that names it with two
// areas, so that "test mtf.cfg" serves as the line known to work.
class ConfigReaderTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    InstallPlugin("returns_code", "mtf.dll");
    WriteTestFile("mtf.cfg", "mtf.dll", "numareas=2\n");
  }
};

TEST_F(ConfigReaderTest, KeysAreFoldedAndDirectoriesPutOnTheDrive) {
  m_c.Write("util/target.txt", "[white]\narea=1.0 2.0 0.5 0.25\n");
  ASSERT_EQ(ReadConfig("TARGET \\Util\\Target.txt\nInd_Target \\Ind\\One.txt\n"), MR_OKAY);
  // All these values are folded to lower case, but only some are put on the drive: the target,
  // parameter, library and logger paths gain "C:", while the second target path and the debug
  // prefix stay without it.
  EXPECT_EQ(m_handler.TargetPath(), "C:\\util\\target.txt");
  EXPECT_EQ(m_handler.IndTargetPath(), "\\ind\\one.txt");
  EXPECT_EQ(m_handler.DebugPrefix(), "\\debug\\");
  EXPECT_EQ(m_handler.ParamDir(), "C:\\util\\");
  EXPECT_EQ(m_handler.LibraryDir(), "C:\\lib\\");
  EXPECT_EQ(m_handler.LoggerPath(), "C:\\util\\logger.ini");
  // The target description is loaded while the configuration is read, not merely noted by its
  // path.
  ASSERT_EQ(m_handler.Areas().Targets().Count(), 1);
  EXPECT_STREQ(m_handler.Areas().Targets().At(0).name, "white");
  ASSERT_NE(m_handler.Logger(), nullptr);
}

// One configuration text and what reading it must leave behind. On success `key` is empty; on
// failure `items` holds what was read before the offending line.
struct LineCase {
  const char* name;
  std::string lines;
  MRESULT expected;
  const char* key;
  Names items;  // names of the items read
};

class ConfigLines : public ConfigReaderTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ConfigLines, ReadAsWritten) {
  const LineCase& c = GetParam();
  EXPECT_EQ(ReadConfig(c.lines), c.expected);
  EXPECT_STREQ(m_errors.key, c.key);
  // These lines fail in the configuration itself, so it is the file named, not an item file.
  EXPECT_STREQ(m_errors.file, c.expected == MR_OKAY ? "" : kConfigPath);
  EXPECT_EQ(m_handler.ItemNames(), c.items);
}

// A line of 79 characters is one read; what follows it is the next line.
const std::string kLongComment = "#" + std::string(78, '-');

// In unknown_key_stops "mtf" appears once although two test lines are written, which proves that
// reading ended at the bad key. In the long-line cases the comment fills one whole read of 79
// characters, so the text behind it loses the comment sign and is judged as a line of its own:
// "foo bar" is refused, "test mtf.cfg" becomes an item. Each case's name becomes part of its test
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLines,
    ::testing::Values(
        LineCase{"comments_and_lone_words", "# comment\n#x y\nlonely\n\n   \t\ntest mtf.cfg\n", MR_OKAY,
                 "", {"mtf"}},
        LineCase{"unknown_key_stops", "test mtf.cfg\nFoo Bar\ntest mtf.cfg\n", MR_PARAM_UNRECOGNIZED,
                 "foo", {"mtf"}},
        LineCase{"tab_before_value", "test\tmtf.cfg\n", MR_OKAY, "", {"mtf"}},
        LineCase{"blanks_before_value", "  test    mtf.cfg  \r\n", MR_OKAY, "", {"mtf"}},
        LineCase{"value_folded", "test MTF.CFG\n", MR_OKAY, "", {"mtf"}},
        LineCase{"long_line_read_in_pieces", kLongComment + "foo bar\n", MR_PARAM_UNRECOGNIZED,
                 "foo", {}},
        LineCase{"long_line_keeps_its_tail", kLongComment + "test mtf.cfg\n", MR_OKAY, "",
                 {"mtf"}},
        LineCase{"underscored_key_is_no_item", "dll_name mtf.dll\n", MR_PARAM_UNRECOGNIZED,
                 "dll_name", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigReaderTest, ItemLinesUseTheDirectoriesAsTheyStand) {
  std::filesystem::create_directories(CFolder() / "other");
  m_c.Write("other/mtf.cfg", "dll_name=mtf.dll\n");
  ASSERT_EQ(ReadConfig("test mtf.cfg\nparams \\other\\\ntest mtf.cfg\n"), MR_OKAY);
  ASSERT_EQ(m_handler.Items().size(), 2u);
  EXPECT_EQ(Item(0).configFile, "C:\\util\\mtf.cfg");
  EXPECT_EQ(Item(1).configFile, "C:\\other\\mtf.cfg");
}

// Repeated keys overwrite each other, and the range is judged on the final value alone: 70000 does
// no harm because 3 replaces it. The line "numareas =9" does not count, since the blank before the
// equals sign makes it a different key.
TEST_F(ConfigReaderTest, TestItemTakesLibraryAreasAndVersion) {
  WriteTestFile("refernce.cfg", "one.dll",
                "[TEST_AREA_1]\nDLL_NAME=mtf.dll\nnumareas=70000\nnumareas= 3 \nnumareas =9\n");
  ASSERT_EQ(ReadConfig("reqtest refernce.cfg\n"), MR_OKAY);
  const ActionItem& item = Item(0);
  EXPECT_EQ(item.kind, ITEM_REQTEST);
  EXPECT_EQ(item.name, "refernce");
  EXPECT_EQ(item.libraryName, "mtf.dll");  // the last one, in any case and any section
  EXPECT_EQ(item.numAreas, 3);
  EXPECT_EQ(item.version, "0.1");  // the library's; its name "MTF" is not used
  EXPECT_NE(item.library, nullptr);
}

// A count that would not survive 16 bits, or that the plug-ins cannot take,
// is the configuration's mistake and is named, not cut to a count that makes
// the test fail.
TEST_F(ConfigReaderTest, AreaCountOutsideThePlugInsRangeIsRefused) {
  // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464, a count that looks plausible, so the
  // value must be judged before it is narrowed.
  WriteTestFile("mtf.cfg", "mtf.dll", "numareas=70000\n");
  EXPECT_EQ(ReadConfig("test mtf.cfg\n"), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.file, "C:\\util\\mtf.cfg");
  EXPECT_STREQ(m_errors.key, "numareas");
  EXPECT_EQ(m_errors.code, MR_PARAM_OUT_OF_RANGE);
  // 50 equals TestAreaSource::kMaxAreas, so it must still be accepted.
  WriteTestFile("mtf.cfg", "mtf.dll", "numareas=50\n");
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Item(0).numAreas, 50);
}

// Here the first "name" line wins, unlike the keys of a test file, where the last one does. Just
// one blank separates key and value, and the remainder is kept with its case and blanks: "Name
// two  blanks " gives " two  blanks ".
TEST_F(ConfigReaderTest, ScanScriptGivesNameAndVersionAsWritten) {
  m_c.Write("util/top.txt", "Reset\nversion 1.0\nNAME Top_High_Res\nName Other\nname\tx\n");
  m_c.Write("util/two.txt", "Name  two  blanks \nVERSION 2\n");
  ASSERT_EQ(ReadConfig("scan top.txt\nreqscan two.txt\n"), MR_OKAY);
  EXPECT_EQ(Item(0).name, "Top_High_Res");
  EXPECT_EQ(Item(0).version, "1.0");
  EXPECT_EQ(Item(1).kind, ITEM_REQSCAN);
  EXPECT_EQ(Item(1).name, " two  blanks ");
  EXPECT_EQ(Item(1).version, "2");
  EXPECT_EQ(m_handler.ItemNames(), (Names{"Top_High_Res", " two  blanks "}));
}

// Files saved by editors on Windows: a byte-order mark first, and old-style
// lone CR line ends, in every file the configuration reads.
TEST_F(ConfigReaderTest, ByteOrderMarksAndCarriageReturnLineEnds) {
  const std::string mark = "\xEF\xBB\xBF";
  m_c.Write("util/logger.ini",
            mark + "[LOGGER_SECTION]\rdatabase_source_name=db\rresults_dir=C:\\results\r"
                   "db_local_path=C:\\db\rtext_local_path=C:\\local\rdatabase_logon=op\r"
                   "database_password=pw\rsave_to_database=FALSE\rsave_to_textfile=TRUE\r"
                   "save_tiffs=ALWAYS\rsave_intermediate=NEVER\r");
  m_c.Write("util/top.txt", mark + "Name Top_High_Res\rVersion 1.0\r");
  m_c.Write("util/mtf.cfg", mark + "dll_name=mtf.dll\rnumareas=2\r");
  m_c.Write("util/target.txt", mark + "[white]\rarea=1 2 0.5 0.25\r");
  // Written and read directly rather than through the fixture's ReadConfig, so that the mark is
  // the very first thing in the file and every line ends in a lone CR. All directories and the
  // logger therefore have to be spelled out.
  m_c.Write("util/testy.alf", mark + "params \\util\\\rexe \\lib\\\rdebug \\debug\\\r"
                              "logger \\util\\logger.ini\rtarget \\util\\target.txt\r"
                              "scan top.txt\rtest mtf.cfg\r");
  ASSERT_EQ(m_handler.ReadConfig(kConfigPath, m_errors), MR_OKAY) << m_errors.file << m_errors.key;
  EXPECT_EQ(m_handler.ItemNames(), (Names{"Top_High_Res", "mtf"}));
  EXPECT_EQ(Item(0).version, "1.0");
  EXPECT_EQ(Item(1).libraryName, "mtf.dll");
  EXPECT_EQ(Item(1).numAreas, 2);
  EXPECT_EQ(m_handler.Logger()->SaveTiffs(), SAVE_ALWAYS);
  FloatRect white;
  ASSERT_EQ(m_handler.Areas().Targets().Find("white", white), MR_OKAY);
  // The area is given as left, top, width and height, so the bottom edge is 2 + 0.25 = 2.25.
  EXPECT_FLOAT_EQ(white.bottom, 2.25f);
}

// One item line that must fail, with the file and key the record has to name. The test puts a
// valid line after it to see that reading stops.
struct ItemFileCase {
  const char* name;
  std::string line;
  MRESULT expected;
  const char* file;  // in the record afterwards
  const char* key;
};

class ItemFiles : public ConfigReaderTest, public ::testing::WithParamInterface<ItemFileCase> {
 protected:
  void SetUp() override {
    ConfigReaderTest::SetUp();
    // Both scripts carry the key without a value, which must count as a missing key.
    m_c.Write("util/noname.txt", "Version 1\nname\n");
    m_c.Write("util/noversion.txt", "Name A\nversion\n");
    WriteTestFile("blank.cfg", "", "dll_name = mtf.dll\n");
    // No library of this name is installed, so the parameter file reads well and only loading
    // fails.
    WriteTestFile("missing.cfg", "missing.dll");
    InstallPlugin("no_version", "noversion.dll");
    WriteTestFile("noversion.cfg", "noversion.dll");
  }
};

// The valid line behind the failing one would add a second item if reading went on, so a count of
// one shows both that the failing item was kept and that nothing followed it.
TEST_P(ItemFiles, FailuresNameWhatFailed) {
  const ItemFileCase& c = GetParam();
  EXPECT_EQ(ReadConfig(c.line + "test mtf.cfg\n"), c.expected);
  EXPECT_STREQ(m_errors.file, c.file);
  EXPECT_STREQ(m_errors.key, c.key);
  EXPECT_EQ(m_errors.code, c.expected);
  // The failing item is listed; reading stopped there.
  EXPECT_EQ(m_handler.Items().size(), 1u);
  EXPECT_EQ(m_handler.ItemNames().size(), 1u);
}

// The file named depends on the step that failed: the item's own file while it is read, the
// library's path once loading has begun. For a library that loads but gives no version, the key is
// the function that was asked for, not a key of the parameter file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemFiles,
    ::testing::Values(
        ItemFileCase{"image_missing", "file none.tif\n", MR_FILE_NOT_FOUND, "C:\\util\\none.tif", ""},
        ItemFileCase{"script_missing", "scan none.txt\n", MR_FILE_NOT_FOUND, "C:\\util\\none.txt", ""},
        ItemFileCase{"script_without_name", "scan noname.txt\n", MR_PARM_NOT_FOUND,
                     "C:\\util\\noname.txt", "name"},
        ItemFileCase{"script_without_version", "scan noversion.txt\n", MR_PARM_NOT_FOUND,
                     "C:\\util\\noversion.txt", "version"},
        ItemFileCase{"test_file_missing", "test none.cfg\n", MR_FILE_NOT_FOUND, "C:\\util\\none.cfg", ""},
        ItemFileCase{"key_ending_in_blank", "test blank.cfg\n", MR_PARM_NOT_FOUND,
                     "C:\\util\\blank.cfg", "dll_name"},
        // Libraries by the path they were looked for at.
        ItemFileCase{"library_missing", "test missing.cfg\n", MR_FILE_NOT_FOUND,
                     "C:\\lib\\missing.dll", "dll_name"},
        ItemFileCase{"library_without_version", "reqtest noversion.cfg\n", MR_DLL_BAD_INTERFACE,
                     "C:\\lib\\noversion.dll", "GetTestNameVersion"}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed version query does not unload the library; the item keeps it until the items are
// cleared.
TEST_F(ConfigReaderTest, LibraryWithoutVersionStaysLoaded) {
  InstallPlugin("no_version", "noversion.dll");
  WriteTestFile("noversion.cfg", "noversion.dll");
  EXPECT_EQ(ReadConfig("test noversion.cfg\n"), MR_DLL_BAD_INTERFACE);
  EXPECT_NE(Item(0).library, nullptr);
}

// Files that name themselves or the configuration are read once, like any other.
TEST_F(ConfigReaderTest, ConfigurationNamedAsItsOwnItemFile) {
  // An image item is accepted although the configuration is no image: its content is not read
  // before the run, so the file only has to exist.
  EXPECT_EQ(ReadConfig("file testy.alf\n"), MR_OKAY);
  EXPECT_EQ(m_handler.ItemNames(), Names{"testy"});
  // As a scan script the same file lacks a name, and as a test file it lacks the library key, so
  // both give the missing-key code.
  EXPECT_EQ(ReadConfig("scan testy.alf\n"), MR_PARM_NOT_FOUND);
  EXPECT_EQ(ReadConfig("test testy.alf\n"), MR_PARM_NOT_FOUND);
  // Read as a target description it holds no entry at all.
  EXPECT_EQ(ReadConfig("target \\util\\testy.alf\n"), MR_MISSING_AREAS);
}

// A parameter directory, a file in it and the item name expected from the two.
struct NameCase {
  const char* params;
  const char* file;
  const char* item;
};

class ItemNames : public ConfigReaderTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ItemNames, FromTheFileName) {
  const NameCase& c = GetParam();
  std::filesystem::create_directories(CFolder() / "p.d");
  // The file is put into both directories, so that it exists whichever one the case selects.
  m_c.Write(std::string("p.d/") + c.file, "");
  m_c.Write(std::string("util/") + c.file, "");
  ASSERT_EQ(ReadConfig(std::string("params ") + c.params + "\nfile " + c.file + "\n"), MR_OKAY);
  EXPECT_EQ(Item(0).name, c.item);
}

// The name runs from the last separator to the last dot after it. So "a.b.tif" gives "a.b", ".tif"
// gives an empty name, and the dot in the directory "p.d" must not cut "abc". A forward slash
// counts as a separator too.
INSTANTIATE_TEST_SUITE_P(Cases, ItemNames,
                         ::testing::Values(NameCase{"\\util\\", "abc", "abc"},
                                           NameCase{"\\p.d\\", "abc", "abc"},
                                           NameCase{"\\util\\", "abc.tif", "abc"},
                                           NameCase{"\\util\\", "a.b.tif", "a.b"},
                                           NameCase{"/util/", "abc.tif", "abc"},
                                           NameCase{"\\util\\", ".tif", ""}));

// Answers each message with Ok at once, so no test waits for a user, and keeps the texts; `okOnly`
// reflects the last message shown.
class RecordingUi : public platform::UiServices {
 public:
  platform::MessageAnswer ShowMessage(const std::string& text, const std::string&,
                                      platform::MessageButtons buttons) override {
    messages.push_back(text);
    okOnly = buttons == platform::MessageButtons::Ok;
    return platform::MessageAnswer::Ok;
  }
  std::vector<std::string> messages;
  bool okOnly = false;
};

TEST_F(ConfigReaderTest, FileNameWithoutSeparatorIsRefusedWithAMessage) {
  RecordingUi ui;
  platform::SetUi(&ui);
  // Without "params" the item files are found in the current directory, C:\.
  m_c.Write("abc.tif", "");
  m_c.Write("testy.alf", "file abc.tif\ntest mtf.cfg\n");
  EXPECT_EQ(m_handler.ReadConfig("C:\\testy.alf", m_errors), MR_BAD_PARAM);
  // Unregistered right after the read, because `ui` is local and must not be used once the test
  // has ended.
  platform::SetUi(nullptr);
  EXPECT_EQ(ui.messages, Names{"Test Handler config file error: Bad filename in GetFileData."});
  EXPECT_TRUE(ui.okOnly);
  EXPECT_STREQ(m_errors.key, "abc.tif");
  // The item was listed before its name could be taken, so it stays with an empty name, and the
  // test line after it is not read.
  EXPECT_EQ(m_handler.ItemNames(), Names{""});
}

// Three stages: a truly empty file has no logger and fails, the fixture's lines alone succeed
// without items, and a logger file without its settings makes the read fail with the logger's own
// code.
TEST_F(ConfigReaderTest, EmptyConfigurationGivesTheLoggersStatus) {
  m_c.Write("util/testy.alf", "");
  EXPECT_EQ(m_handler.ReadConfig(kConfigPath, m_errors), MR_LOGIC_ERROR);  // no logger path
  EXPECT_TRUE(m_handler.Items().empty());
  ASSERT_EQ(ReadConfig(""), MR_OKAY);
  EXPECT_TRUE(m_handler.Items().empty());
  m_c.Write("util/logger.ini", "[LOGGER_SECTION]\n");
  EXPECT_EQ(ReadConfig(""), MR_PARM_NOT_FOUND);
  EXPECT_STREQ(m_errors.key, "save_intermediate");
}

TEST_F(ConfigReaderTest, MissingConfigurationIsNamed) {
  EXPECT_EQ(m_handler.ReadConfig("C:\\util\\none.alf", m_errors), MR_FILE_NOT_FOUND);
  EXPECT_STREQ(m_errors.file, "C:\\util\\none.alf");
}

TEST_F(ConfigReaderTest, TargetFailuresStopReading) {
  // Entry "a" has no area, which refuses the whole description although "b" is complete.
  m_c.Write("util/bad.txt", "[a]\n[b]\narea=0 0 1 1\n");
  EXPECT_EQ(ReadConfig("target \\util\\none.txt\ntest mtf.cfg\n"), MR_FILE_NOT_FOUND);
  EXPECT_STREQ(m_errors.file, "C:\\util\\none.txt");
  // The target line comes first, so its failure must keep the valid test line from becoming an
  // item.
  EXPECT_TRUE(m_handler.Items().empty());
  EXPECT_EQ(ReadConfig("target \\util\\bad.txt\n"), MR_MISSING_AREAS);
}

TEST_F(ConfigReaderTest, ReadingAgainReplacesItemsAndKeepsSettings) {
  ASSERT_EQ(ReadConfig("test mtf.cfg\nind_target x\n"), MR_OKAY);
  // This file has no directory or logger lines, so its items are found only if the settings of the
  // first read are still in force. Two names afterwards, not three, show that the old items were
  // dropped, and that one file may be listed twice.
  m_c.Write("util/again.alf", "test mtf.cfg\ntest mtf.cfg\n");
  ASSERT_EQ(m_handler.ReadConfig("C:\\util\\again.alf", m_errors), MR_OKAY);
  EXPECT_EQ(m_handler.ItemNames(), (Names{"mtf", "mtf"}));
  EXPECT_EQ(m_handler.IndTargetPath(), "x");
  EXPECT_NE(m_handler.Logger(), nullptr);
}

}  // namespace
