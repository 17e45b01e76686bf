// Every way a run can stop before its measurements: the code that stops it
// is below MR_FAILED_TEST, and the record names the file and the key the
// user has to look at.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "handler_fixture.h"

namespace {

// The usual head of testy.alf, as HandlerFixture::ReadConfig writes it.
constexpr const char* kHead = "params \\util\\\nexe \\lib\\\ndebug \\debug\\\nlogger \\util\\logger.ini\n";

// Declared ahead because the two types need each other: StopCase holds a function taking a
// StopCaseTest&, and StopCaseTest has StopCase as its parameter type.
class StopCaseTest;

// One row of the table: what to install, where the stop is expected, and the code, file and key it
// must leave behind.
struct StopCase {
  const char* name;
  // Writes the installation's files below C:\ beside the usual ones.
  std::function<void(StopCaseTest&)> install;
  // Whether the stop comes from reading the configuration or from the run.
  bool atRun;
  // Expected twice: as the return value of the call that stops and as the code in m_errors.
  MRESULT code;
  const char* file;
  // What to look at inside the file: a setting, a section such as "[TEST_AREA_1]", a line number
  // or the name of a library function. It is empty when the file as a whole is the trouble.
  const char* key;
};

// HandlerFixture supplies the installation and m_handler, WithParamInterface the row under test.
class StopCaseTest : public HandlerFixture, public ::testing::WithParamInterface<StopCase> {
 public:
  void Write(const std::string& name, const std::string& bytes) { m_c.Write(name, bytes); }
  void Plugin(const std::string& fixture, const std::string& file) { InstallPlugin(fixture, file); }
  void Image(const std::string& name) { WriteImage(name, 20, 20); }
};

// testy.alf: the usual head, a picture to test on, then `items`.
auto Config(std::string items) {
  // The items are captured by value, since the returned lambda is stored in the table and runs
  // long after this call has ended. Config and MtfItem have a deduced return type, so each has to
  // be defined above its first use.
  return [items](StopCaseTest& t) {
    t.Image("image.tif");
    t.Write("util/testy.alf", std::string(kHead) + "file image.tif\n" + items);
  };
}

// Config("test mtf.cfg") with mtf.cfg holding `lines` after its dll_name,
// the library installed from `fixture` unless empty.
auto MtfItem(std::string lines, std::string fixture = "returns_code") {
  return [lines, fixture](StopCaseTest& t) {
    Config("test mtf.cfg\n")(t);
    t.Write("util/mtf.cfg", "dll_name=mtf.dll\n" + lines);
    // With an empty fixture name lib/mtf.dll stays absent. LibraryMissing relies on that, and
    // LibraryNotALibrary then puts a text file in its place.
    if (!fixture.empty()) t.Plugin(fixture, "mtf.dll");
  };
}

// Runs two installers in order, so the second can replace a file the first has written.
// ImageNotATiff uses this to overwrite the picture from Config with text.
auto Then(std::function<void(StopCaseTest&)> first, std::function<void(StopCaseTest&)> second) {
  return [first, second](StopCaseTest& t) {
    first(t);
    second(t);
  };
}

TEST_P(StopCaseTest, NamesTheFileAndKey) {
  const StopCase& c = GetParam();
  c.install(*this);
  MRESULT result = m_handler.ReadConfig(kConfigPath, m_errors);
  if (c.atRun) {
    // A run-time stop needs a configuration that reads without error. If it does not, the test
    // ends here and prints the file and key that stopped the reading.
    ASSERT_EQ(result, MR_OKAY) << m_errors.file << ": " << m_errors.key;
    StatusSink sink;
    result = m_handler.Run("All", sink, m_errors);
    // The summary of the run has to name the same file and key as the error record checked below.
    EXPECT_EQ(m_handler.LastRun().stopFile, c.file);
    EXPECT_EQ(m_handler.LastRun().stopKey, c.key);
  }
  EXPECT_EQ(result, c.code);
  EXPECT_EQ(m_errors.code, c.code);
  // The STREQ form compares the characters; EXPECT_EQ on two C strings would compare their
  // addresses.
  EXPECT_STREQ(m_errors.file, c.file);
  EXPECT_STREQ(m_errors.key, c.key);
}

const char* const kConfig = "C:\\util\\testy.alf";
const char* const kMtf = "C:\\util\\mtf.cfg";
const char* const kLibrary = "C:\\lib\\mtf.dll";
const char* const kTarget = "C:\\util\\target.txt";

// Rows marked false must stop in ReadConfig, rows marked true must pass it and stop in Run. A
// missing dll_name, library or GetTestNameVersion is thus found while reading, but a missing
// RunTest and a bad area section only at the run. For numareas, text that is not wholly a number
// ("abc", "3x") gives MR_BAD_PARAM, while a number outside the range (-3, 51, 40000) gives
// MR_PARAM_OUT_OF_RANGE.
INSTANTIATE_TEST_SUITE_P(
    Cases, StopCaseTest,
    ::testing::Values(
        // The configuration itself.
        StopCase{"ConfigMissing", [](StopCaseTest&) {}, false, MR_FILE_NOT_FOUND, kConfig, ""},
        StopCase{"ConfigEmpty", [](StopCaseTest& t) { t.Write("util/testy.alf", ""); }, false,
                 MR_LOGIC_ERROR, kConfig, "logger"},
        StopCase{"ConfigWithoutDebug",
                 [](StopCaseTest& t) { t.Write("util/testy.alf", "logger \\util\\logger.ini\n"); },
                 false, MR_LOGIC_ERROR, kConfig, "debug"},
        StopCase{"ConfigNotText",
                 [](StopCaseTest& t) {
                   // The length 16 is passed because the bytes contain zeros, at which a plain C
                   // string would end. The first line feed is the sixth byte, so the stop is
                   // reported for the line after it.
                   t.Write("util/testy.alf", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
                 },
                 false, MR_PARAM_UNRECOGNIZED, kConfig, "line 2"},
        StopCase{"ConfigUnknownKey", Config("foo bar\n"), false, MR_PARAM_UNRECOGNIZED, kConfig, "foo"},
        StopCase{"ConfigCutInsideAnItemLine", Config("test mtf.c"), false, MR_FILE_NOT_FOUND,
                 "C:\\util\\mtf.c", ""},
        StopCase{"ImageNotATiff",
                 Then(Config(""), [](StopCaseTest& t) { t.Write("util/image.tif", "not a TIFF file\n"); }),
                 true, MR_FILE_NOT_FOUND, "C:\\util\\image.tif", ""},
        // The test's item file and its library.
        StopCase{"ItemFileWithoutLibrary",
                 Then(Config("test mtf.cfg\n"), [](StopCaseTest& t) { t.Write("util/mtf.cfg", "numareas=0\n"); }),
                 false, MR_PARM_NOT_FOUND, kMtf, "dll_name"},
        StopCase{"LibraryMissing", MtfItem("", ""), false, MR_FILE_NOT_FOUND, kLibrary, "dll_name"},
        StopCase{"LibraryNotALibrary",
                 Then(MtfItem("", ""), [](StopCaseTest& t) { t.Write("lib/mtf.dll", "not a library\n"); }),
                 false, MR_DLL_BAD_INTERFACE, kLibrary, "dll_name"},
        StopCase{"LibraryWithoutVersion", MtfItem("", "no_version"), false, MR_DLL_BAD_INTERFACE,
                 kLibrary, "GetTestNameVersion"},
        StopCase{"LibraryWithoutRunTest", MtfItem("", "no_run_test"), true, MR_DLL_BAD_INTERFACE,
                 "mtf.dll", "RunTest"},
        StopCase{"AreaCountNotANumber", MtfItem("numareas=abc\n"), false, MR_BAD_PARAM, kMtf, "numareas"},
        StopCase{"AreaCountCutShort", MtfItem("numareas=3x\n"), false, MR_BAD_PARAM, kMtf, "numareas"},
        StopCase{"AreaCountPast16Bits", MtfItem("numareas=40000\n"), false, MR_PARAM_OUT_OF_RANGE,
                 kMtf, "numareas"},
        StopCase{"AreaCountNegative", MtfItem("numareas=-3\n"), false, MR_PARAM_OUT_OF_RANGE, kMtf,
                 "numareas"},
        StopCase{"AreaCountPastThePlugInLimit", MtfItem("numareas=51\n"), false, MR_PARAM_OUT_OF_RANGE,
                 kMtf, "numareas"},
        // The test areas' sections, read when the test runs.
        StopCase{"AreaPixelTypeUnknown",
                 MtfItem("numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\npixeltype=color\n"), true,
                 MR_BAD_PARAM, kMtf, "pixeltype"},
        StopCase{"AreaOffTheBed",
                 MtfItem("numareas=1\n[TEST_AREA_1]\nelement=scanner_bed\narea=0 0 8.6 1\n"), true,
                 MR_PARAM_OUT_OF_RANGE, kMtf, "area"},
        StopCase{"AreaElementNotOnTheTarget",
                 MtfItem("numareas=1\n[TEST_AREA_1]\nelement=white\n"), true,
                 MR_TARGET_ELEMENT_NOT_FOUND, kMtf, "[TEST_AREA_1]"},
        // The target description.
        StopCase{"TargetMissing", Config("target \\util\\target.txt\n"), false, MR_FILE_NOT_FOUND,
                 kTarget, ""},
        StopCase{"TargetEntryWithoutArea",
                 Then(Config("target \\util\\target.txt\n"),
                      [](StopCaseTest& t) { t.Write("util/target.txt", "[white]\n[black]\narea=1 1 1 1\n"); }),
                 false, MR_MISSING_AREAS, kTarget, "[white]"},
        StopCase{"TargetEmpty",
                 Then(Config("target \\util\\target.txt\n"), [](StopCaseTest& t) { t.Write("util/target.txt", ""); }),
                 false, MR_MISSING_AREAS, kTarget, "area"},
        StopCase{"TargetNotText",
                 Then(Config("target \\util\\target.txt\n"),
                      [](StopCaseTest& t) { t.Write("util/target.txt", std::string("\x1f\x8b\x08\0\x12\n", 6)); }),
                 false, MR_BAD_PARAM, kTarget, "line 1"},
        // The logger's settings and its results folder.
        StopCase{"LoggerSettingsMissing",
                 Config("logger \\util\\none.ini\n"),
                 false, MR_FILE_NOT_FOUND, "C:\\util\\none.ini", ""},
        StopCase{"ResultsFolderNotWritable",
                 Then(Config(""),
                      [](StopCaseTest& t) {
                        // Files where the folders should be: neither can hold the results.
                        t.Write("blocked", "");
                        // Replaces the settings file that kHead points to. Both results_dir and
                        // text_local_path name the empty file "blocked", so the folder
                        // C:\blocked\Diag cannot be made below it, and that folder is the one the
                        // record names.
                        t.Write("util/logger.ini",
                                "[LOGGER_SECTION]\ndatabase_source_name=db\nresults_dir=C:\\blocked\n"
                                "db_local_path=C:\\db\ntext_local_path=C:\\blocked\ndatabase_logon=op\n"
                                "database_password=pw\nsave_to_database=FALSE\nsave_to_textfile=TRUE\n"
                                "save_tiffs=NEVER\nsave_intermediate=NEVER\n");
                      }),
                 true, MR_NO_DIRECTORY, "C:\\blocked\\Diag", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
