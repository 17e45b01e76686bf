/*
 * Installs small fixture libraries under the names that test item files give, reads a
 * configuration listing those files, and calls single items through the handler's CallPlugin.
 * Outcomes are judged by the returned code, by m_errors, by the lines a plug-in left in the
 * logger's text file and by the TIFF files saved for the cut areas. Libraries and item files are
 * put in place before ReadConfig, which already fetches the library's version. The current bitmap
 * holds x + 10 y at pixel (x, y), so expected samples can be worked out by hand. Offsets handed
 * back by one call stay in the handler's target table and move the areas of later calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "handler_fixture.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"

namespace {

using Names = std::vector<std::string>;

// An area on the bed, 0.1 inch square at (x, y).
std::string BedArea(int number, const char* element, const char* xy) {
  // Sections are numbered from 1, while the plug-in's report and the saved files count from 0.
  // BedArea(1, "scanner_bed", "0.2 0.1") ends in "area=0.2 0.1 0.1 0.1", which is x, y, width and
  // height in inches. The element may also be "target".
  return "[TEST_AREA_" + std::to_string(number) + "]\nelement=" + element + "\narea=" + xy +
         " 0.1 0.1\n";
}

// Items are called as a run calls them, in the run's folder Diag\T1. The
// current bitmap is a 40 x 30 image at 100 dpi.
class PluginLoaderTest : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    // Saving areas makes the folder T1 but not the one above it, so Diag has to exist before a
    // call that is expected to save images.
    std::filesystem::create_directories(CFolder() / "results" / "Diag");
    SetCurrentImage(40, 30);
    InstallPlugin("returns_code", "mtf.dll");
    InstallPlugin("writes_record", "record.dll");
    InstallPlugin("reports_pixels", "pixels.dll");
    InstallPlugin("hands_back_offsets", "offsets.dll");
  }

  MRESULT Call(size_t index) { return m_handler.CallPlugin(Item(index), m_errors, "Diag", "T1"); }

  // The Scanner of each call talks to it.
  OneViewScanner m_scanner;

  // Calls the item with the logger's text file open and returns the lines
  // written into it.
  std::string CallAndReport(size_t index, MRESULT expected = MR_OKAY) {
    // These checks are EXPECT because ASSERT can't be used in a function that returns a value. The
    // text file is closed before it is read back, so that the plug-in's lines have reached the
    // disk.
    EXPECT_EQ(m_handler.Logger()->OpenTextFile("Diag", "T1"), MR_OKAY);
    EXPECT_EQ(Call(index), expected);
    m_handler.Logger()->Close();
    return m_c.Read("results/Diag/T1.txt");
  }
};

// Reading the configuration succeeds and yields a version, so a missing RunTest shows up no
// earlier than the call. The error record then names the library as the file and the missing
// function as the key.
TEST_F(PluginLoaderTest, LibraryWithoutRunTestFailsWhenCalled) {
  InstallPlugin("no_run_test", "norun.dll");
  WriteTestFile("norun.cfg", "norun.dll");
  ASSERT_EQ(ReadConfig("test norun.cfg\n"), MR_OKAY);
  EXPECT_EQ(Item(0).version, "0.1");
  EXPECT_EQ(Call(0), MR_DLL_BAD_INTERFACE);
  EXPECT_STREQ(m_errors.file, "norun.dll");
  EXPECT_STREQ(m_errors.key, "RunTest");
}

// The version is stored while the configuration is read, so the cut text can be checked without
// calling the item.
TEST_F(PluginLoaderTest, VersionWithoutItsZeroIsCut) {
  InstallPlugin("fills_buffers", "full.dll");
  WriteTestFile("full.cfg", "full.dll");
  ASSERT_EQ(ReadConfig("test full.cfg\n"), MR_OKAY);
  EXPECT_EQ(Item(0).version, std::string(79, 'v'));
}

TEST_F(PluginLoaderTest, ItemWithoutLibraryNamesIt) {
  // The item is built by hand instead of through ReadConfig, so that CallPlugin itself is the
  // first to look for the library.
  ActionItem item(ITEM_TEST);
  item.libraryName = "gone.dll";
  EXPECT_EQ(m_handler.CallPlugin(item, m_errors, "Diag", "T1"), MR_FILE_NOT_FOUND);
  EXPECT_STREQ(m_errors.file, "gone.dll");
}

TEST_F(PluginLoaderTest, ResultOfRunTestIsReturned) {
  WriteTestFile("mtf.cfg", "mtf.dll", "[FIXTURE]\nresult=10001\n");
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Call(0), 10001);
}

TEST_F(PluginLoaderTest, ContextCarriesTheTextsAndTheAreas) {
  m_c.Write("util/target.txt", "[patch]\narea=0.1 0.1 0.2 0.2\n");
  WriteTestFile("pixels.cfg", "pixels.dll",
                "numareas=2\n" + BedArea(1, "scanner_bed", "0.2 0.1") +
                    "[TEST_AREA_2]\nelement=patch\narea=0 0 0.05 0.02\n");
  ASSERT_EQ(ReadConfig("target \\util\\target.txt\nind_target \\ind\\\ntest pixels.cfg\n"), MR_OKAY);
  std::string report = CallAndReport(0);
  // At 100 dpi the bed area starts at pixel (20, 10), whose value is 20 + 10 * 10 = 120; the
  // report shows the first eight samples of its row. The patch lies at (0.1, 0.1) on the target,
  // so its area starts at pixel (10, 10) with 110, and a width of 0.05 inch gives five samples.
  EXPECT_EQ(report,
            "context: C:\\util\\pixels.cfg|C:\\util\\target.txt|\\ind\\|\\debug\\|Diag|T1\r\n"
            "area 0: 10x10 type 0 bits 8: 120 121 122 123 124 125 126 127\r\n"
            "area 1: 5x2 type 0 bits 8: 110 111 112 113 114\r\n");
}

struct OffsetCase {
  const char* name;
  const char* offset;
  float x;  // the table's offset afterwards
  float y;
};

class HandedBackOffsets : public PluginLoaderTest, public ::testing::WithParamInterface<OffsetCase> {};

// The table starts at (0.5, 0.5) to tell replacing from adding and from ignoring. Handing back
// "0.0 0.05" sets both values, so x drops from 0.5 to 0; only "0 0" leaves the table alone.
TEST_P(HandedBackOffsets, MoveTheTableWhenEitherIsNotZero) {
  const OffsetCase& c = GetParam();
  m_handler.Areas().Targets().SetOffset(0.5f, 0.5f);
  WriteTestFile("offsets.cfg", "offsets.dll", std::string("[FIXTURE]\noffset=") + c.offset + "\n");
  ASSERT_EQ(ReadConfig("test offsets.cfg\n"), MR_OKAY);
  EXPECT_EQ(Call(0), MR_OKAY);
  EXPECT_FLOAT_EQ(m_handler.Areas().Targets().XOffset(), c.x);
  EXPECT_FLOAT_EQ(m_handler.Areas().Targets().YOffset(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, HandedBackOffsets,
                         ::testing::Values(OffsetCase{"y_only", "0.0 0.05", 0.0f, 0.05f},
                                           OffsetCase{"x_only", "-0.1 0", -0.1f, 0.0f},
                                           OffsetCase{"none", "0 0", 0.5f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The handed back offset is added to the area's own position: 0.1 + 0.1 = 0.2 across and 0.15 -
// 0.05 = 0.1 down. The two items must be called in this order, as the shift lives in the handler's
// table.
TEST_F(PluginLoaderTest, ShiftMovesLaterTargetAreas) {
  WriteTestFile("offsets.cfg", "offsets.dll", "[FIXTURE]\noffset=0.1 -0.05\n");
  WriteTestFile("pixels.cfg", "pixels.dll", "numareas=1\n" + BedArea(1, "target", "0.1 0.15"));
  ASSERT_EQ(ReadConfig("test offsets.cfg\ntest pixels.cfg\n"), MR_OKAY);
  ASSERT_EQ(Call(0), MR_OKAY);
  // Cut at (0.2, 0.1): pixel (20, 10).
  EXPECT_NE(CallAndReport(1).find("area 0: 10x10 type 0 bits 8: 120 121"), std::string::npos);
}

// Offsets no test can mean keep every later target area off: the area checks
// refuse them, and the table's entries stay as they were read.
class GarbageOffsets : public PluginLoaderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GarbageOffsets, AreRefusedByTheAreaChecks) {
  m_c.Write("util/target.txt", "[patch]\narea=0.1 0.1 0.2 0.2\n");
  WriteTestFile("offsets.cfg", "offsets.dll", std::string("[FIXTURE]\noffset=") + GetParam() + "\n");
  WriteTestFile("target.cfg", "mtf.dll", "numareas=1\n" + BedArea(1, "target", "0.1 0.1"));
  WriteTestFile("patch.cfg", "mtf.dll", "numareas=1\n[TEST_AREA_1]\nelement=patch\n");
  WriteTestFile("bed.cfg", "mtf.dll", "numareas=1\n" + BedArea(1, "scanner_bed", "0.1 0.1"));
  ASSERT_EQ(ReadConfig("target \\util\\target.txt\ntest offsets.cfg\ntest target.cfg\n"
                       "test patch.cfg\ntest bed.cfg\n"),
            MR_OKAY);
  // The plug-in that hands back the offset still succeeds; the refusal comes with the next item
  // that has an area on the target. With "-20 -20", for instance, an area at 0.1 inch would start
  // at -19.9 inches.
  ASSERT_EQ(Call(0), MR_OKAY);
  EXPECT_EQ(Call(1), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
  MRESULT patch = Call(2);
  EXPECT_TRUE(patch == MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP || patch == MR_TEST_AREA_OUTSIDE_ELEMENT)
      << patch;
  EXPECT_EQ(Call(3), MR_OKAY);  // the bed does not move
  const TargetTable::Entry& entry = m_handler.Areas().Targets().At(0);
  EXPECT_STREQ(entry.name, "patch");
  EXPECT_FLOAT_EQ(entry.left, 0.1f);
  // The file gives top 0.1 and height 0.2, so the bottom edge is 0.3. Finding it unchanged shows
  // that the offset is kept apart from the entries and not worked into them.
  EXPECT_FLOAT_EQ(entry.bottom, 0.3f);
}

// No name function is given, so the cases are numbered; texts such as "-inf 0" hold characters
// that a test name may not contain.
INSTANTIATE_TEST_SUITE_P(Cases, GarbageOffsets,
                         ::testing::Values("nan 0", "0 nan", "1e30 0", "-inf 0", "0 1e38", "-20 -20"));

struct SaveCase {
  const char* name;
  const char* mode;
  const char* record;  // the fixture's settings
  Names saved;
};

class SavingAreas : public PluginLoaderTest, public ::testing::WithParamInterface<SaveCase> {};

// The call returns MR_OKAY in all the cases, even where the plug-in records a failure, so saving
// under ON_FAIL depends on the record and not on the returned code. The images take their name
// from mtf.cfg, not from record.dll.
TEST_P(SavingAreas, FollowsTheLoggersSetting) {
  const SaveCase& c = GetParam();
  WriteLoggerSettings(c.mode);
  WriteTestFile("mtf.cfg", "record.dll",
                "numareas=2\n" + BedArea(1, "scanner_bed", "0 0") + BedArea(2, "scanner_bed", "0.1 0") +
                    "[FIXTURE]\n" + c.record);
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Call(0), MR_OKAY);
  EXPECT_EQ(SavedImages(), c.saved);
}

const Names kBoth = {"T1/mtf_0.tif", "T1/mtf_1.tif"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SavingAreas,
    ::testing::Values(SaveCase{"always_passed", "ALWAYS", "", kBoth},
                      SaveCase{"never_failed", "NEVER", "code=10000\ndetail=10500\n", {}},
                      SaveCase{"on_fail_passed", "ON_FAIL", "", {}},
                      SaveCase{"on_fail_detail_code", "ON_FAIL", "detail=10500\n", kBoth},
                      // Saving looks at the list of codes, not at the summary.
                      SaveCase{"on_fail_summary_only", "ON_FAIL", "code=10000\n", {}},
                      SaveCase{"lower_case_means_never", "on_fail", "detail=10500\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginLoaderTest, SavedAreaIsTheCutImage) {
  WriteLoggerSettings("ALWAYS");
  WriteTestFile("mtf.cfg", "mtf.dll", "numareas=1\n" + BedArea(1, "scanner_bed", "0.2 0.1"));
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  ASSERT_EQ(Call(0), MR_OKAY);
  MDiskFile file((m_c / "results/Diag/T1/mtf_0.tif").c_str());
  MTiffReader reader(&file);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  // Read hands over a bitmap that the test has to delete; it stays usable after the reader is
  // closed. Its first sample is 20 + 10 * 10 = 120, the pixel at the area's corner.
  MBitmap* image = nullptr;
  ASSERT_EQ(reader.Read(&image), MR_OKAY);
  reader.Close();
  EXPECT_EQ(image->GetWidth(), 10);
  EXPECT_EQ(image->GetHeight(), 10);
  EXPECT_EQ(image->GetData()[0], 120);
  delete image;
}

// The second area starts at pixel (100, 100), outside the 40 x 30 bitmap. Cutting stops there, so
// the third area is not saved although it would fit, and the refusal counts as a failure for
// ON_FAIL.
TEST_F(PluginLoaderTest, AreasCutBeforeAFailureAreSaved) {
  WriteLoggerSettings("ON_FAIL");
  WriteTestFile("mtf.cfg", "mtf.dll",
                "numareas=3\n" + BedArea(1, "scanner_bed", "0 0") + BedArea(2, "scanner_bed", "1 1") +
                    BedArea(3, "scanner_bed", "0 0"));
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Call(0), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
  EXPECT_EQ(SavedImages(), Names{"T1/mtf_0.tif"});
}

TEST_F(PluginLoaderTest, NoAreasStillMakeTheFolder) {
  WriteLoggerSettings("ALWAYS");
  WriteTestFile("mtf.cfg", "mtf.dll");
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(Call(0), MR_OKAY);
  EXPECT_TRUE(std::filesystem::is_directory(CFolder() / "results" / "Diag" / "T1"));
  EXPECT_TRUE(SavedImages().empty());
}

// The folder above T1 is missing here. Failing to save leaves the plug-in's result as it is, and
// the missing parent folder is not made on the way.
TEST_F(PluginLoaderTest, FolderThatCannotBeMadeSavesNothing) {
  WriteLoggerSettings("ALWAYS");
  WriteTestFile("mtf.cfg", "mtf.dll", "numareas=1\n" + BedArea(1, "scanner_bed", "0 0"));
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  EXPECT_EQ(m_handler.CallPlugin(Item(0), m_errors, "NoSuchDir", "T1"), MR_OKAY);
  EXPECT_FALSE(std::filesystem::exists(CFolder() / "results" / "NoSuchDir"));
}

TEST_F(PluginLoaderTest, MoreAreasThanTheArrayHoldsAreRefused) {
  WriteLoggerSettings("ALWAYS");
  std::string sections;
  for (int i = 1; i <= 51; ++i) sections += BedArea(i, "scanner_bed", "0 0");
  WriteTestFile("mtf.cfg", "pixels.dll", "numareas=51\n" + sections);
  EXPECT_EQ(ReadConfig("test mtf.cfg\n"), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.key, "numareas");
  ClearErrorInfo(m_errors);
  // An item that holds more all the same is refused when called.
  WriteTestFile("mtf.cfg", "pixels.dll", "numareas=50\n" + sections);
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  // Setting the count directly gets past the check made by ReadConfig, which leaves CallPlugin to
  // guard its array. The error record was cleared above, so the key found afterwards comes from
  // this call.
  Item(0).numAreas = 51;
  EXPECT_EQ(Call(0), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.key, "numareas");
  EXPECT_TRUE(SavedImages().empty());
  ClearErrorInfo(m_errors);
  // Fifty fill the array.
  WriteTestFile("mtf.cfg", "pixels.dll", "numareas=50\n" + sections);
  // Reading the configuration again replaces the item whose count was changed. The 51st section is
  // still in the file but is ignored with numareas=50, and the last area has index 49.
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  std::string report = CallAndReport(0);
  EXPECT_NE(report.find("area 49: 10x10"), std::string::npos);
  EXPECT_EQ(SavedImages().size(), 50u);
}

TEST_F(PluginLoaderTest, TextTooLongForTheContextIsRefused) {
  WriteTestFile("mtf.cfg", "mtf.dll");
  ASSERT_EQ(ReadConfig("test mtf.cfg\n"), MR_OKAY);
  // "C:\\" is three characters, so 253 more make 256, one too many. The error record holds the
  // path cut to 255 characters. The path is changed after ReadConfig and names no real file, which
  // doesn't hinder the call once the length fits.
  Item(0).configFile = "C:\\" + std::string(253, 'a');  // 256 characters
  EXPECT_EQ(Call(0), MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.key, "configFile");
  EXPECT_EQ(std::string(m_errors.file).size(), 255u);
  Item(0).configFile.pop_back();  // 255 fit
  ClearErrorInfo(m_errors);
  EXPECT_EQ(Call(0), MR_OKAY);
}

}  // namespace
