/*
 * Hands bitmaps built in memory to the loaded plug-in library and reads back the TIFF file it
 * leaves, comparing size, samples, resolution and position. The drive folder and the library are
 * shared by the suite, while the call record is new for each test. Every test starts without the
 * diag folder, so one that expects a file has to create the folder before it runs the plug-in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tiff_reader.h"
#include "testsupport/plugin_harness.h"
#include "testsupport/temp_folder.h"

namespace {

// The plug-in writes to c:\diag. Its drive table starts with C: at the
// current folder of its first use, so the suite runs in a folder of its own,
// with the library loaded there once.
class PickeepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_savedFolder = std::filesystem::current_path();
    s_drive = new TempFolder;
    std::filesystem::current_path(s_drive->Path());
    s_library = new PluginLibrary(PICKEEP_PATH);
  }

  // The library goes first, and the old current folder is restored before the temporary one is
  // deleted, because Windows does not remove a folder that is still a process's current one.
  static void TearDownTestSuite() {
    delete s_library;
    std::filesystem::current_path(s_savedFolder);
    delete s_drive;
  }

  // A fatal failure here keeps the test body from running. Removing a folder that does not exist
  // is no error, so the first test needs no special case.
  void SetUp() override {
    ASSERT_TRUE(s_library->IsLoaded()) << PICKEEP_PATH;
    std::filesystem::remove_all(Diag());
  }

  static std::filesystem::path Diag() { return s_drive->Path() / "diag"; }
  static std::filesystem::path Saved() { return Diag() / "ScanImg.tif"; }

  // The X and Y values differ for both resolution and origin, so a swapped pair would show up
  // after reading back.
  static std::unique_ptr<MBitmap> Area(int32_t depth, int32_t width, int32_t height) {
    auto image = std::make_unique<MBitmap>();
    image->SetDepthCode(depth);
    image->SetWidth(width);
    image->SetHeight(height);
    image->SetXResolution(150.0f);
    image->SetYResolution(200.0f);
    image->SetXOrigin(1.25f);
    image->SetYOrigin(2.5f);
    EXPECT_EQ(image->AllocateData(), MR_OKAY);
    // The bytes run 11, 48, 85 and so on, wrapping at 256: index 7 gives 270, stored as 14. As 37
    // is odd, no value repeats within 256 bytes, so shifted data cannot match.
    for (uint32_t i = 0; i < image->GetDataSize(); ++i) {
      image->GetData()[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    return image;
  }

  // The caller owns the bitmap. The checks here do not stop the test, so callers must test the
  // result for null before using it.
  static std::unique_ptr<MBitmap> ReadSaved(float& x, float& y) {
    MDiskFile file((*s_drive / "diag/ScanImg.tif").c_str());
    MTiffReader reader(&file);
    MBitmap* image = nullptr;
    EXPECT_EQ(reader.Open(), MR_OKAY);
    EXPECT_EQ(reader.Read(&image), MR_OKAY);
    EXPECT_EQ(reader.GetPosition(&x, &y), MR_OKAY);
    reader.Close();
    return std::unique_ptr<MBitmap>(image);
  }

  static inline std::filesystem::path s_savedFolder;
  static inline TempFolder* s_drive = nullptr;
  static inline PluginLibrary* s_library = nullptr;
  PluginCall m_call;
};

TEST_F(PickeepTest, NameAndVersion) {
  EXPECT_EQ(s_library->NameAndVersion(), "PicKeep 0.1");
  char version[kTestNameVersionSize] = {};
  // A null name is skipped, and the version is still filled in.
  s_library->Find<GetTestNameVersionProc>(kGetTestNameVersionEntry)(nullptr, version);
  EXPECT_STREQ(version, "0.1");
}

TEST_F(PickeepTest, KeepsTheFirstAreaWithResolutionAndPosition) {
  std::filesystem::create_directory(Diag());
  auto area = Area(BITDEPTH_8, 5, 3);
  auto second = Area(BITDEPTH_8, 2, 2);
  m_call.areas[0] = area.get();
  m_call.areas[1] = second.get();
  ASSERT_EQ(s_library->RunTest(m_call.Context()), MR_OKAY);
  EXPECT_EQ(m_call.errors.codeCount, 0);

  float x = 0, y = 0;
  auto saved = ReadSaved(x, y);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GetWidth(), 5);
  EXPECT_EQ(saved->GetHeight(), 3);
  EXPECT_EQ(saved->GetBitsPerSample(), 8);
  EXPECT_EQ(saved->GetXResolution(), 150.0f);
  EXPECT_EQ(saved->GetYResolution(), 200.0f);
  EXPECT_EQ(x, 1.25f);
  EXPECT_EQ(y, 2.5f);
  // Fatal on purpose: with unequal sizes the memcmp below could read past the shorter buffer.
  ASSERT_EQ(saved->GetDataSize(), area->GetDataSize());
  EXPECT_EQ(std::memcmp(saved->GetData(), area->GetData(), area->GetDataSize()), 0);
}

TEST_F(PickeepTest, OneBitAreaIsLeftAsItWas) {
  std::filesystem::create_directory(Diag());
  // 13 columns do not fill whole bytes, so each row ends partway through one.
  auto area = Area(BITDEPTH_1, 13, 4);
  const std::vector<uint8_t> before(area->GetData(), area->GetData() + area->GetDataSize());
  m_call.areas[0] = area.get();
  ASSERT_EQ(s_library->RunTest(m_call.Context()), MR_OKAY);
  EXPECT_EQ(std::vector<uint8_t>(area->GetData(), area->GetData() + area->GetDataSize()), before);
  float x, y;
  auto saved = ReadSaved(x, y);
  ASSERT_TRUE(saved);
  // Compared by sample, so that padding bits after column 12 do not count.
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 13; ++column) {
      area->SetPosition(column, row);
      saved->SetPosition(column, row);
      EXPECT_EQ(saved->GetSample(0), area->GetSample(0)) << column << "," << row;
    }
  }
}

TEST_F(PickeepTest, WithoutTheFolderTheItemStillPasses) {
  auto area = Area(BITDEPTH_8, 5, 3);
  m_call.areas[0] = area.get();
  ASSERT_EQ(s_library->RunTest(m_call.Context()), MR_OKAY);
  EXPECT_EQ(m_call.errors.code, MR_OKAY);
  // The plug-in ignores the failed save and does not create the folder itself.
  EXPECT_FALSE(std::filesystem::exists(Diag()));
}

// An item without test areas: nothing to keep, nothing touched, a pass.
TEST_F(PickeepTest, WithoutAFirstAreaNothingIsWritten) {
  std::filesystem::create_directory(Diag());
  auto second = Area(BITDEPTH_8, 2, 2);
  m_call.areas[1] = second.get();
  EXPECT_EQ(s_library->RunTest(m_call.Context()), MR_OKAY);
  EXPECT_EQ(s_library->RunTest(nullptr), MR_OKAY);
  TestContext noAreas{};
  EXPECT_EQ(s_library->RunTest(&noAreas), MR_OKAY);
  // The folder exists here, so a missing file comes from the early returns and not from a failed
  // write.
  EXPECT_FALSE(std::filesystem::exists(Saved()));
}

}  // namespace
