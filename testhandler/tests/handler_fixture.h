#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drive_fixture.h"
#include "imaging/bitmap.h"
#include "imaging/tiff/tiff_writer.h"
#include "testhandler/test_handler.h"
#include "testsupport/simulated_scanner.h"

// A simulated one-view colour scanner whose scans are 4 x 3 pixels at
// 300 dpi, byte i of the scan data holding 10 i.
struct OneViewScanner : SimulatedScanner {
  OneViewScanner() {
    SetModel(14);
    values[10314] = 0;
    values[10308] = 0;
    SetScan(4, 3, 5, 24, 300);
    scanData.resize(static_cast<size_t>(Value(1025)) * 3);
    for (size_t i = 0; i < scanData.size(); ++i) scanData[i] = static_cast<uint8_t>(10 * i);
  }
};

// A handler on drive C: with its configuration in C:\util, the fixture
// plug-ins in C:\lib and the run's results below C:\results.
class HandlerFixture : public DriveFixture {
 protected:
  static constexpr const char* kConfigPath = "C:\\util\\testy.alf";

  void SetUp() override {
    DriveFixture::SetUp();
    ClearErrorInfo(m_errors);
    std::filesystem::create_directories(CFolder() / "results");
    std::filesystem::create_directories(CFolder() / "lib");
    WriteLoggerSettings("NEVER");
  }

  // The logger's settings, text output on, images saved by `saveTiffs`.
  void WriteLoggerSettings(const std::string& saveTiffs) {
    m_c.Write("util/logger.ini",
              "[LOGGER_SECTION]\ndatabase_source_name=db\nresults_dir=C:\\results\n"
              "db_local_path=C:\\db\ntext_local_path=C:\\local\ndatabase_logon=op\n"
              "database_password=pw\nsave_to_database=FALSE\nsave_to_textfile=TRUE\n"
              "save_tiffs=" + saveTiffs + "\nsave_intermediate=NEVER\n");
  }

  // Copies fixture plug-in `fixture` (returns_code, writes_record, ...) to
  // C:\lib\<file>, named "x.dll" as configurations name it on every system.
  void InstallPlugin(const std::string& fixture, const std::string& file) {
    std::filesystem::copy_file(std::string(FIXTURE_PLUGIN_DIR) + "/fixture_" + fixture + LIBRARY_SUFFIX,
                               CFolder() / "lib" / file,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // C:\util\<name>: a test's parameter file for library `library`.
  void WriteTestFile(const std::string& name, const std::string& library, const std::string& more = "") {
    m_c.Write("util/" + name, "dll_name=" + library + "\n" + more);
  }

  // C:\util\<name>: a scanner script naming its item `item`, then `commands`.
  void WriteScript(const std::string& name, const std::string& item, const std::string& commands = "") {
    m_c.Write("util/" + name, "Name " + item + "\nVersion 1.0\n" + commands);
  }

  // A grey 8-bit image, `width` x `height` at 100 dpi, whose pixel (x, y)
  // holds x + 10 y (modulo 256).
  static std::unique_ptr<MBitmap> MakeImage(int width, int height) {
    auto image = std::make_unique<MBitmap>();
    image->SetPixelType(BITMAPTYPE_GRAY);
    image->SetDepthCode(BITDEPTH_8);
    image->SetWidth(width);
    image->SetHeight(height);
    image->SetXResolution(100);
    image->SetYResolution(100);
    EXPECT_EQ(image->AllocateData(), MR_OKAY);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        image->GetData()[y * image->GetBytesPerLine() + x] = static_cast<uint8_t>(x + 10 * y);
    return image;
  }

  // C:\util\<name>: a TIFF file of MakeImage(width, height).
  void WriteImage(const std::string& name, int width, int height) {
    std::string path = m_c / ("util/" + name);
    ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), MakeImage(width, height).get()), MR_OKAY);
  }

  // MakeImage(width, height) as the one current bitmap.
  void SetCurrentImage(int width, int height) {
    m_handler.Areas().FreeBitmaps();
    m_handler.Areas().Slots()[0] = MakeImage(width, height).release();
    m_handler.Areas().SetCount(1);
  }

  // Reads a configuration of the usual head (parameter files in C:\util,
  // libraries in C:\lib, the logger) followed by `lines`.
  MRESULT ReadConfig(const std::string& lines) {
    m_c.Write("util/testy.alf",
              "params \\util\\\nexe \\lib\\\ndebug \\debug\\\nlogger \\util\\logger.ini\n" + lines);
    return m_handler.ReadConfig(kConfigPath, m_errors);
  }

  // The text of the run's result files in C:\results\Diag.
  std::string ResultsText() const {
    std::string text;
    std::filesystem::path folder = CFolder() / "results" / "Diag";
    if (!std::filesystem::exists(folder)) return text;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".txt") text += m_c.Read("results/Diag/" + entry.path().filename().string());
    return text;
  }

  // The files saved below C:\results\Diag\<run>\, by name.
  std::vector<std::string> SavedImages() const {
    std::vector<std::string> names;
    std::filesystem::path folder = CFolder() / "results" / "Diag";
    if (!std::filesystem::exists(folder)) return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".tif")
        names.push_back(entry.path().parent_path().filename().string() + "/" +
                        entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  ActionItem& Item(size_t index) { return *m_handler.Items().at(index); }

  TestHandler m_handler{"C"};
  ErrorInfo m_errors;
};
