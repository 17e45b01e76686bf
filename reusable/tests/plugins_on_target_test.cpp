#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devices/target/target_description.h"
#include "devices/target/target_renderer.h"
#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "runpage/run_page.h"
#include "testhandler/test_handler.h"
#include "testsupport/target_tests.h"
#include "testsupport/temp_folder.h"

namespace {

// Drawn from the bed's left edge of the sheet down to below the bar groups.
constexpr double kLeft = 2.5;
constexpr double kTop = 0.0;
constexpr double kWidth = 3.7;
constexpr double kHeight = 1.4;
constexpr double kDpi = 150.0;

// The virtual scanner's optics: its good scanner, and the same out of focus.
constexpr double kSharp = 0.0015;
constexpr double kSoft = 0.006;

target::Optics Optics(double blur, double offsetX = 0.0, double offsetY = 0.0) {
  target::Optics optics;
  optics.blur = {blur, blur, blur};
  optics.noise = 0.003;
  optics.offsetX = offsetX;
  optics.offsetY = offsetY;
  return optics;
}

// The MTF test with its colour limits.
const std::string kMtfTest = std::string(kMtfTestAreas) + "red_green_max=0.1\nblue_green_max=0.1\n";

// A handler on drive C:, configured with the reference-mark and the MTF
// test, and a scan of the drawn target as its current bitmap.
class PluginsOnTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedC = platform::DriveFolder('C');
    m_savedFolder = std::filesystem::current_path();
    const std::filesystem::path c = std::filesystem::canonical(m_c.Path());
    platform::SetDriveFolder('C', c.string());
    std::filesystem::current_path(c);
    std::filesystem::create_directories(c / "lib");
    std::filesystem::create_directories(c / "results");
    for (const std::string plugin : {"refernce", "mtf", "pickeep"}) {
      std::filesystem::copy_file(std::filesystem::path(PLUGIN_DIR) / (plugin + LIBRARY_SUFFIX),
                                 c / "lib" / (plugin + ".dll"));
    }
    m_c.Write("util/logger.ini",
              "[LOGGER_SECTION]\ndatabase_source_name=db\nresults_dir=C:\\results\n"
              "db_local_path=C:\\db\ntext_local_path=C:\\local\ndatabase_logon=op\n"
              "database_password=pw\nsave_to_database=FALSE\nsave_to_textfile=FALSE\n"
              "save_tiffs=NEVER\nsave_intermediate=NEVER\n");
    std::ostringstream description;
    target::WriteTargetDescription(description);
    m_c.Write("util/target.txt", description.str());
    m_c.Write("util/ind.prm", "[REFERNCE TEST]\nx_delta=0\ny_delta=0\n");
    m_c.Write("util/refer.prm", kReferenceTest);
    m_c.Write("util/mtf.prm", kMtfTest);
    m_c.Write("util/keep.prm", "dll_name=pickeep.dll\nnumareas=1\n[TEST_AREA_1]\nelement=reference\n");
    m_c.Write("util/testy.alf",
              "params \\util\\\nexe \\lib\\\ndebug \\debug\\\nlogger \\util\\logger.ini\n"
              "target \\util\\target.txt\nind_target C:\\util\\ind.prm\n"
              "test refer.prm\ntest mtf.prm\ntest keep.prm\n");
    ClearErrorInfo(m_errors);
    ASSERT_EQ(m_handler.ReadConfig("C:\\util\\testy.alf", m_errors), MR_OKAY) << m_errors.key;
  }

  void TearDown() override {
    std::filesystem::current_path(m_savedFolder);
    platform::SetDriveFolder('C', m_savedC);
  }

  // Draws the bed as a colour scan through `optics` into the current bitmap.
  void Scan(const target::Optics& optics) {
    target::Window window;
    window.left = kLeft;
    window.top = kTop;
    window.pixelsPerLine = static_cast<int>(kWidth * kDpi);
    window.lines = static_cast<int>(kHeight * kDpi);
    window.xResolution = window.yResolution = kDpi;
    window.form = target::SampleForm::Colour24;
    std::string why;
    auto renderer = target::Renderer::Create(window, optics, why);
    ASSERT_TRUE(renderer) << why;

    auto scan = std::make_unique<MBitmap>();
    scan->SetPixelType(BITMAPTYPE_RGB);
    scan->SetDepthCode(BITDEPTH_8);
    scan->SetWidth(window.pixelsPerLine);
    scan->SetHeight(window.lines);
    scan->SetXResolution(static_cast<float>(kDpi));
    scan->SetYResolution(static_cast<float>(kDpi));
    scan->SetXOrigin(static_cast<float>(kLeft));
    scan->SetYOrigin(static_cast<float>(kTop));
    ASSERT_EQ(scan->AllocateData(), MR_OKAY);
    ASSERT_TRUE(renderer->Render(0, window.lines, scan->GetData(), scan->GetDataSize()));
    m_handler.Areas().FreeBitmaps();
    m_handler.Areas().Slots()[0] = scan.release();
    m_handler.Areas().SetCount(1);
  }

  // Calls item `index` as a run does, with the record cleared before.
  MRESULT Call(size_t index) {
    ClearErrorInfo(m_errors);
    return m_handler.CallPlugin(*m_handler.Items().at(index), m_errors, "Diag", "L0001200");
  }

  // The MTF item's codes, in order.
  std::vector<MRESULT> Codes() const {
    return std::vector<MRESULT>(m_errors.codes, m_errors.codes + m_errors.codeCount);
  }

  float XOffset() { return m_handler.Areas().Targets().XOffset(); }
  float YOffset() { return m_handler.Areas().Targets().YOffset(); }

  TempFolder m_c;
  std::string m_savedC;
  std::filesystem::path m_savedFolder;
  TestHandler m_handler{"C"};
  ErrorInfo m_errors;
};

// Half a pixel is where a sampled edge lies against the drawn one.
constexpr double kPixel = 1.0 / kDpi;

TEST_F(PluginsOnTarget, SharpTargetInPlacePasses) {
  Scan(Optics(kSharp));
  ASSERT_EQ(Call(0), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_NEAR(XOffset(), 0.0, kPixel);
  EXPECT_NEAR(YOffset(), 0.0, kPixel);
  ASSERT_EQ(Call(1), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY) << "first code " << m_errors.codes[0];
}

// Out of focus the marks stay where they are, but the fine bars lose their
// contrast: the X set fails on its second group, and the Y set is skipped.
TEST_F(PluginsOnTarget, BlurredTargetFailsTheMtf) {
  Scan(Optics(kSoft));
  ASSERT_EQ(Call(0), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  ASSERT_EQ(Call(1), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_FAILED_TEST);
  EXPECT_EQ(Codes(), (std::vector<MRESULT>{MR_MTF_X_RED, MR_MTF_X_GREEN, MR_MTF_X_BLUE}));
  ASSERT_EQ(m_errors.areaCount, 3);
  EXPECT_EQ(m_errors.failedAreas[0], 1);
}

// A target laid a little off its place: the reference test measures the
// shift, the handler moves the target table by it, and the MTF areas placed
// on the target find their bars there. (The shift is to the left: the Y
// area always moves left by the X deviation, so a shift to the right of
// more than its margin takes it off the mark.)
TEST_F(PluginsOnTarget, SmallShiftIsMeasuredAndFollowed) {
  Scan(Optics(kSharp, -0.03, 0.02));
  ASSERT_EQ(Call(0), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  EXPECT_NEAR(XOffset(), -0.03, kPixel);
  EXPECT_NEAR(YOffset(), 0.02, kPixel);
  ASSERT_EQ(Call(1), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY) << "first code " << m_errors.codes[0];
}

// The virtual scanner's "shifted" placement lies far beyond the allowed
// range: both locations are out of spec and the target does not move.
TEST_F(PluginsOnTarget, FarShiftFailsTheReferenceTest) {
  Scan(Optics(kSharp, -0.20, 0.15));
  ASSERT_EQ(Call(0), MR_REFERENCE_TEST_FAILED);
  EXPECT_EQ(m_errors.code, MR_REFERENCE_TEST_FAILED);
  EXPECT_EQ(Codes(), (std::vector<MRESULT>{MR_REFER_XREF_OUT_OF_SPEC, MR_REFER_YREF_OUT_OF_SPEC}));
  EXPECT_EQ(XOffset(), 0.0f);
  EXPECT_EQ(YOffset(), 0.0f);
}

// The image-save test keeps its area, cut from the scan, in c:\diag.
TEST_F(PluginsOnTarget, ImageSaveKeepsTheCutArea) {
  std::filesystem::create_directory(m_c.Path() / "diag");
  Scan(Optics(kSharp));
  ASSERT_EQ(Call(2), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  MDiskFile file((m_c / "diag/ScanImg.tif").c_str());
  MTiffReader reader(&file);
  MBitmap* saved = nullptr;
  ASSERT_EQ(reader.Open(), MR_OKAY);
  ASSERT_EQ(reader.Read(&saved), MR_OKAY);
  std::unique_ptr<MBitmap> image(saved);
  float x = 0, y = 0;
  EXPECT_EQ(reader.GetPosition(&x, &y), MR_OKAY);
  reader.Close();
  // The reference patch: 0.6 x 0.5 inches at 150 dpi, where it lies on the bed.
  EXPECT_EQ(image->GetPixelType(), BITMAPTYPE_RGB);
  EXPECT_EQ(image->GetWidth(), 90);
  EXPECT_EQ(image->GetHeight(), 75);
  EXPECT_EQ(image->GetXResolution(), 150.0f);
  EXPECT_NEAR(x, 3.25, kPixel);
  EXPECT_NEAR(y, 0.25, kPixel);
}

// ---- whole runs as the run's page sees them

// Runs the tests through the handler on a scan of the target read from a
// TIFF file, as a run does, and hands back what it recorded.
class RunOnTarget : public PluginsOnTarget {
 protected:
  RunRecord RunAll(const target::Optics& optics) {
    Scan(optics);
    EXPECT_EQ(SaveBitmapAsTiff((m_c / "util/scan.tif").c_str(), m_handler.Areas().Slots()[0]),
              MR_OKAY);
    m_c.Write("util/whole.alf",
              "params \\util\\\nexe \\lib\\\ndebug \\debug\\\nlogger \\util\\logger.ini\n"
              "target \\util\\target.txt\nind_target C:\\util\\ind.prm\n"
              "file scan.tif\ntest refer.prm\ntest mtf.prm\ntest keep.prm\n");
    TestHandler handler{"C"};
    ErrorInfo errors;
    ClearErrorInfo(errors);
    EXPECT_EQ(handler.ReadConfig("C:\\util\\whole.alf", errors), MR_OKAY) << errors.key;
    StatusSink sink;
    handler.Run("All", sink, errors);
    return handler.LastRun();
  }

  static const StageRecord& Stage(const RunRecord& run, const std::string& name) {
    for (const StageRecord& stage : run.stages)
      if (stage.name == name) return stage;
    ADD_FAILURE() << "no stage " << name;
    static const StageRecord none;
    return none;
  }
};

// The virtual scanner's "shifted" target lies left of and below its place on
// the scan: the edges found on the scan lie there, and the run's page says
// so in the scan's directions and tells which way to move the sheet.
TEST_F(RunOnTarget, AShiftedTargetIsShownWhereTheScanHasIt) {
  const RunRecord run = RunAll(Optics(kSharp, -0.20, 0.15));
  ASSERT_EQ(run.result, MR_REFERENCE_TEST_FAILED);
  const StageRecord& reference = Stage(run, "refer");
  // The mark's left and top edge (2.75, 0.25 on the bed) in the scan's pixels.
  const double placeX = (2.75 - kLeft) * kDpi, placeY = (0.25 - kTop) * kDpi;
  ASSERT_EQ(reference.marks.size(), 2u);
  EXPECT_NEAR(reference.marks[0].x0, placeX - 0.20 * kDpi, 1.0);
  EXPECT_NEAR(reference.marks[1].y0, placeY + 0.15 * kDpi, 1.0);

  const RunFiles files = KeepRun(run, "test");
  ASSERT_FALSE(files.report.empty());
  std::string page;
  ASSERT_TRUE(platform::ReadWholeFile(files.report, page)) << files.report;
  EXPECT_NE(page.find("Found 0.20 inch left of and 0.15 inch below its place."), std::string::npos) << page;
  EXPECT_NE(page.find("Move the sheet 0.20 inch right and 0.15 inch up on the glass, as the scan shows the bed."),
            std::string::npos);
}

// A blurred scan: the MTF groups carry their frequency, the Y set skipped
// after the failed X set says why, and the image-save test kept its picture.
TEST_F(RunOnTarget, ABlurredRunRecordsWhatThePageNeeds) {
  const RunRecord run = RunAll(Optics(kSoft));
  ASSERT_EQ(run.result, MR_FAILED_TEST);
  const StageRecord& mtf = Stage(run, "mtf");
  ASSERT_EQ(mtf.areas.size(), 5u);
  EXPECT_TRUE(std::isnan(mtf.areas[0].linePairsPerInch)) << "the reference patch has no bars";
  EXPECT_EQ(mtf.areas[1].linePairsPerInch, 25);
  EXPECT_EQ(mtf.areas[2].linePairsPerInch, 50);
  EXPECT_EQ(mtf.areas[3].outcome, AreaOutcome::kNotRun);
  int skipped = 0;
  for (const MeasurementRecord& m : mtf.measurements)
    if (m.quantity == "Y MTF") {
      EXPECT_TRUE(std::isnan(m.value));
      EXPECT_EQ(m.note, "not measured: the Y set is measured only after the X set passed");
      ++skipped;
    }
  EXPECT_EQ(skipped, 6) << "three channels on each of the two Y groups";
  const StageRecord& keep = Stage(run, "keep");
  EXPECT_EQ(keep.status, DPF_PASSED);
  ASSERT_EQ(keep.areas.size(), 1u);
  EXPECT_EQ(keep.areas[0].outcome, AreaOutcome::kKept);
  EXPECT_EQ(Stage(run, "refer").areas.at(0).outcome, AreaOutcome::kPassed);
}

}  // namespace
