// TIFF files written by other programs: Pillow and libtiff's tools lay out
// their files, order their tags and leave fields out in their own ways. Files
// within what the reader supports must read with the pixels Pillow decodes;
// the others must be refused with a clear code, never read as wrong pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "imaging/tiff/tiff_reader.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace tiff_test;

const std::filesystem::path kMakerScript =
    std::filesystem::path(__FILE__).parent_path() / "make_foreign_tiffs.py";
constexpr const char* kTools[] = {"tiffcp", "tiffset", "tiff2rgba", "raw2tiff", "tiffcrop", "ppm2tiff"};

// The files of make_foreign_tiffs.py, made once for all tests.
struct ForeignFiles {
  ForeignFiles() {
    for (const char* tool : kTools) {
      if (FindTool(tool).empty()) skipReason = std::string("libtiff-tools (") + tool + ") not installed";
    }
    if (const std::string why = PillowMissing(folder.Path()); !why.empty()) skipReason = why;
    if (!skipReason.empty()) return;
    CommandResult run = RunCommand(
        std::string(kPython) + " " + Quote(kMakerScript.string()) + " " + Quote(folder.Path().string()),
        folder.Path());
    if (run.exitCode != 0) failure = run.err.empty() ? "exit code " + std::to_string(run.exitCode) : run.err;
  }

  TempFolder folder;
  std::string skipReason;
  std::string failure;
};

const ForeignFiles& Files() {
  static const ForeignFiles files;
  return files;
}

struct Outcome {
  MRESULT open;
  MRESULT read;
  std::unique_ptr<MBitmap> image;
};

Outcome ReadForeign(const std::string& path) {
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  Outcome outcome{reader.Open(), MR_OKAY, nullptr};
  if (outcome.open != MR_OKAY) return outcome;
  MBitmap* image = nullptr;
  outcome.read = reader.Read(&image);
  outcome.image.reset(image);
  reader.Close();
  return outcome;
}

class ForeignTiff : public ::testing::Test {
 protected:
  void SetUp() override {
    const ForeignFiles& files = Files();
    if (!files.skipReason.empty()) GTEST_SKIP() << files.skipReason;
    ASSERT_EQ(files.failure, "") << "make_foreign_tiffs.py failed";
  }
  static std::string PathOf(const char* name) { return Files().folder / (std::string(name) + ".tif"); }
};

// What Pillow decodes, as written by make_foreign_tiffs.py.
struct Expected {
  int32_t pixelType = 0;
  int bits = 0;
  int width = 0;
  int height = 0;
  int colours = 0;
  std::string pixels;
  std::string palette;
};

bool LoadExpected(const std::string& path, Expected& expected) {
  std::string text = ReadText(path);
  size_t headEnd = text.find('\n');
  int type = -1;
  if (headEnd == std::string::npos ||
      std::sscanf(text.c_str(), "%d %d %d %d %d", &type, &expected.bits, &expected.width,
                  &expected.height, &expected.colours) != 5 ||
      type < 0 || type > 2) {
    return false;
  }
  constexpr int32_t kTypes[] = {BITMAPTYPE_GRAY, BITMAPTYPE_RGB, BITMAPTYPE_PALETTE};
  expected.pixelType = kTypes[type];
  int samples = type == 1 ? 3 : 1;
  size_t lineBytes = (static_cast<size_t>(expected.bits) * samples * expected.width + 7) / 8;
  size_t size = lineBytes * static_cast<size_t>(expected.height);
  if (text.size() != headEnd + 1 + size + 3 * static_cast<size_t>(expected.colours)) return false;
  expected.pixels = text.substr(headEnd + 1, size);
  expected.palette = text.substr(headEnd + 1 + size);
  return true;
}

void ExpectPixels(const Expected& expected, const MBitmap& image) {
  ASSERT_EQ(image.GetPixelType(), expected.pixelType);
  ASSERT_EQ(image.GetBitsPerSample(), expected.bits);
  ASSERT_EQ(image.GetWidth(), expected.width);
  ASSERT_EQ(image.GetHeight(), expected.height);
  size_t lineBytes = expected.pixels.size() / static_cast<size_t>(expected.height);
  ASSERT_EQ(static_cast<size_t>(image.GetLineDataBytes()), lineBytes);
  int tail = TailBits(image);
  auto lastMask = static_cast<uint8_t>(tail == 0 ? 0xFF : 0xFF00 >> tail);
  for (int32_t y = 0; y < expected.height; ++y) {
    const uint8_t* line = image.GetData() + static_cast<size_t>(y) * image.GetBytesPerLine();
    const auto* want = reinterpret_cast<const uint8_t*>(expected.pixels.data()) + y * lineBytes;
    for (size_t x = 0; x < lineBytes; ++x) {
      uint8_t mask = x + 1 == lineBytes ? lastMask : 0xFF;
      if ((line[x] & mask) != (want[x] & mask)) {
        FAIL() << "line " << y << " byte " << x << ": Pillow has " << int{want[x] & mask} << ", we have "
               << int{line[x] & mask};
      }
    }
  }
  if (expected.pixelType != BITMAPTYPE_PALETTE) return;
  MPalette palette;
  image.GetPalette(palette);
  ASSERT_EQ(palette.GetSize(), expected.colours);
  for (int32_t i = 0; i < expected.colours; ++i) {
    MPaletteEntry e;
    palette.GetEntry(i, e);
    const char* rgb = expected.palette.data() + 3 * i;
    // Pillow keeps the high byte of each 16-bit ColorMap value.
    EXPECT_EQ(e.red >> 8, static_cast<uint8_t>(rgb[0])) << "colour " << i;
    EXPECT_EQ(e.green >> 8, static_cast<uint8_t>(rgb[1])) << "colour " << i;
    EXPECT_EQ(e.blue >> 8, static_cast<uint8_t>(rgb[2])) << "colour " << i;
  }
}

// A file the reader supports, with the resolution (pixels per inch) and
// origin (inches) it must report.
struct Readable {
  const char* name;
  float xResolution;
  float yResolution;
  float xOrigin;
  float yOrigin;
};

void PrintTo(const Readable& c, std::ostream* out) { *out << c.name; }

// Without resolution fields the reader reports 300 pixels per inch.
constexpr Readable kReadable[] = {
    // Pillow: LONG sizes, one strip, no resolution unless asked for.
    {"pil_L", 300, 300, 0, 0},
    {"pil_L_dpi", 254.5f, 100.25f, 0, 0},
    // 100 pixels per cm, origin 2.54 and 5.08 cm.
    {"pil_L_cm", 254, 254, 1, 2},
    {"pil_L_xpos_only", 300, 300, 1.5f, 0},
    // A YPosition alone does not place the image.
    {"pil_L_ypos_only", 300, 300, 0, 0},
    {"pil_L_lzw", 300, 300, 0, 0},
    {"pil_L_lzw_pred", 300, 300, 0, 0},
    {"pil_L_packbits", 300, 300, 0, 0},
    // Pillow's 1-bit files have no BitsPerSample at all.
    {"pil_1", 300, 300, 0, 0},
    {"pil_1_packbits", 300, 300, 0, 0},
    {"pil_1_lzw", 300, 300, 0, 0},
    {"pil_RGB", 300, 300, 0, 0},
    {"pil_RGB_packbits", 300, 300, 0, 0},
    {"pil_RGB_lzw_pred", 300, 300, 0, 0},
    {"pil_P", 300, 300, 0, 0},
    {"pil_P_lzw", 300, 300, 0, 0},
    {"pil_I16", 300, 300, 0, 0},
    {"pil_I16B", 300, 300, 0, 0},
    {"pil_pages", 300, 300, 0, 0},
    // libtiff's tools.
    {"cp_fill2_L", 300, 300, 0, 0},
    {"cp_fill2_1_lzw", 300, 300, 0, 0},
    {"cp_fill2_RGB_packbits", 300, 300, 0, 0},
    {"cp_RGB_bigendian_lzw2", 300, 300, 0, 0},
    {"cp_P_bigendian", 300, 300, 0, 0},
    {"cp_two_dirs", 300, 300, 0, 0},
    // Orientation is not applied; Pillow gives the stored order too.
    {"set_orientation3", 254.5f, 100.25f, 0, 0},
    {"set_no_rowsperstrip", 254.5f, 100.25f, 0, 0},
    {"set_no_unit", 254.5f, 100.25f, 0, 0},
    // No absolute unit: the values as they stand.
    {"set_unit_none", 254.5f, 100.25f, 0, 0},
    {"raw_grey8_white_fill2", 300, 300, 0, 0},
    {"raw_grey16_white", 300, 300, 0, 0},
    {"raw_rgb16_strips", 300, 300, 0, 0},
    // RowsPerStrip larger than the image.
    {"rgba_no_alpha", 300, 300, 0, 0},
    {"crop_RGB", 300, 300, 0, 0},
    {"ppm_lzw", 150, 150, 0, 0},
};

class ForeignReadable : public ForeignTiff, public ::testing::WithParamInterface<Readable> {};

TEST_P(ForeignReadable, ReadsThePixelsPillowDecodes) {
  const Readable& c = GetParam();
  Expected expected;
  ASSERT_TRUE(LoadExpected(Files().folder / (std::string(c.name) + ".expect"), expected))
      << "Pillow could not decode " << c.name;
  Outcome got = ReadForeign(PathOf(c.name));
  ASSERT_EQ(got.open, MR_OKAY) << MResultText(got.open);
  ASSERT_EQ(got.read, MR_OKAY) << MResultText(got.read);
  ASSERT_NE(got.image, nullptr);
  ExpectPixels(expected, *got.image);
  auto near = [](float want) { return std::fabs(want) * 1e-5f + 1e-5f; };
  EXPECT_NEAR(got.image->GetXResolution(), c.xResolution, near(c.xResolution));
  EXPECT_NEAR(got.image->GetYResolution(), c.yResolution, near(c.yResolution));
  EXPECT_NEAR(got.image->GetXOrigin(), c.xOrigin, near(c.xOrigin));
  EXPECT_NEAR(got.image->GetYOrigin(), c.yOrigin, near(c.yOrigin));
}

INSTANTIATE_TEST_SUITE_P(ByOtherTools, ForeignReadable, ::testing::ValuesIn(kReadable),
                         [](const auto& info) { return std::string(info.param.name); });

// A file outside what the reader supports and the codes of Open and Read.
struct Refused {
  const char* name;
  MRESULT open;
  MRESULT read;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

constexpr Refused kRefused[] = {
    {"pil_RGBA", MR_OKAY, MR_NOT_SUPPORTED},
    {"pil_LA", MR_OKAY, MR_NOT_SUPPORTED},
    {"pil_CMYK", MR_OKAY, MR_NOT_SUPPORTED},
    {"pil_F", MR_OKAY, MR_NOT_SUPPORTED},
    {"pil_RGB_jpeg", MR_OKAY, MR_FILE_READ_ERROR},
    {"pil_L_deflate", MR_OKAY, MR_FILE_READ_ERROR},
    {"pil_1_group4", MR_OKAY, MR_FILE_READ_ERROR},
    // Tiles have no StripOffsets.
    {"cp_tiles", MR_LOGIC_ERROR, MR_OKAY},
    {"cp_planar2", MR_OKAY, MR_NOT_SUPPORTED},
    {"cp_zip", MR_OKAY, MR_FILE_READ_ERROR},
    // Version 43.
    {"cp_bigtiff", MR_FILE_NOT_FOUND, MR_OKAY},
    {"cp_g3", MR_OKAY, MR_FILE_READ_ERROR},
    // Signed and floating-point samples would read as other values.
    {"raw_sshort", MR_OKAY, MR_NOT_SUPPORTED},
    {"raw_sbyte", MR_OKAY, MR_NOT_SUPPORTED},
    {"raw_float", MR_OKAY, MR_NOT_SUPPORTED},
    {"rgba_alpha", MR_OKAY, MR_NOT_SUPPORTED},
};

class ForeignRefused : public ForeignTiff, public ::testing::WithParamInterface<Refused> {};

TEST_P(ForeignRefused, GivesAClearCodeAndNoImage) {
  const Refused& c = GetParam();
  ASSERT_TRUE(std::filesystem::exists(PathOf(c.name)));
  Outcome got = ReadForeign(PathOf(c.name));
  EXPECT_EQ(got.open, c.open) << MResultText(got.open);
  EXPECT_EQ(got.read, c.read) << MResultText(got.read);
  EXPECT_EQ(got.image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(ByOtherTools, ForeignRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
