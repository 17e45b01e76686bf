// Our PNG files read back by Pillow, which we did not write: every sample as
// we gave it, for odd sizes, rows with padding, grey and colour.
#include "imaging/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/run_command.h"
#include "testsupport/temp_folder.h"

namespace {

// Encodes generated pixels with EncodePng, has a Python script decode the file, and compares the
// decoded samples with the source rows. Pattern builds the pixels for a PngCase, taking the
// numeric value of its samples member as the bytes per pixel. The parameterized test writes the
// PNG into its fixture's folder and reads the script's result from the same path with ".pil"
// added. A second test needs no Python: it passes sources that each break one rule and expects an
// error and an emptied output.
const std::filesystem::path kPillowScript =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tiff" / "tests" / "pillow_decode.py";

struct PngCase {
  const char* name;
  int width;
  int height;
  size_t padding;  // bytes after each row
  PngSamples samples;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const PngCase& c) { return out << c.name; }

// Rows of noise, flat rows, repeated rows and gradients, so that both filters
// are chosen and runs of every length reach the compressor.
std::vector<uint8_t> Pattern(const PngCase& c) {
  const size_t rowBytes = static_cast<size_t>(c.width) * static_cast<size_t>(c.samples);
  const size_t stride = rowBytes + c.padding;
  // Padding keeps the value 0xEE, as the loop writes only rowBytes per row. In rgb_odd_padded a
  // row is 101 * 3 = 303 bytes in a stride of 308, so an encoder that stepped by 303 would take
  // padding for samples.
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(c.height), 0xEE);
  uint32_t noise = 12345;
  for (int y = 0; y < c.height; ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * stride;
    for (size_t i = 0; i < rowBytes; ++i) {
      // Advances in rows that don't use it too; later noise rows continue the sequence.
      noise = noise * 1664525u + 1013904223u;
      switch (y % 4) {
        case 0: row[i] = static_cast<uint8_t>(noise >> 24); break;
        case 1: row[i] = static_cast<uint8_t>(i * 7 + y); break;
        case 2: row[i] = y > 0 ? row[i - stride] : 0; break;
        default: row[i] = i < rowBytes / 2 ? 0 : 255;
      }
    }
  }
  return pixels;
}

class PngPillowTest : public ::testing::TestWithParam<PngCase> {
 protected:
  void SetUp() override {
    // A skip raised in SetUp keeps the test body from running.
    if (const std::string why = PillowMissing(m_folder.Path()); !why.empty()) GTEST_SKIP() << why;
  }
  TempFolder m_folder;
};

TEST_P(PngPillowTest, PillowReadsEverySampleBack) {
  const PngCase& c = GetParam();
  const std::vector<uint8_t> pixels = Pattern(c);
  const size_t rowBytes = static_cast<size_t>(c.width) * static_cast<size_t>(c.samples);
  std::vector<uint8_t> png;
  ASSERT_EQ(EncodePng({pixels.data(), c.width, c.height, rowBytes + c.padding, c.samples}, png), MR_OKAY);

  const std::string path = m_folder.Write(std::string(c.name) + ".png",
                                          std::string(png.begin(), png.end()));
  const CommandResult decoded =
      RunCommand(std::string(kPython) + " " + Quote(kPillowScript.string()) + " " + Quote(path), m_folder.Path());
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
  const std::string seen = ReadText(path + ".pil");
  const char* mode = c.samples == PngSamples::kRgba ? "RGBA" : c.samples == PngSamples::kRgb ? "RGB" : "L";
  const std::string header = std::string(mode) + " " +
                             std::to_string(c.width) + " " + std::to_string(c.height) + " 0\n";
  // Has to end the test on a mismatch: with a result shorter than the header, the
  // substr(header.size()) below would throw.
  ASSERT_EQ(seen.substr(0, header.size()), header);

  std::string expected;
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * (rowBytes + c.padding);
    expected.append(row, row + rowBytes);
  }
  // Compared as a bool so that a failure doesn't print both strings, 613 * 3 * 409 = 752151 bytes
  // for rgb_large.
  EXPECT_TRUE(seen.substr(header.size()) == expected) << "the samples differ";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngPillowTest,
    ::testing::Values(PngCase{"grey_1x1", 1, 1, 0, PngSamples::kGrey}, PngCase{"rgb_1x1", 1, 1, 0, PngSamples::kRgb},
                      PngCase{"grey_odd", 37, 13, 0, PngSamples::kGrey},
                      PngCase{"rgb_odd_padded", 101, 31, 5, PngSamples::kRgb},
                      PngCase{"grey_one_column", 1, 9, 3, PngSamples::kGrey},
                      PngCase{"rgb_one_row", 257, 1, 0, PngSamples::kRgb},
                      PngCase{"rgba_odd_padded", 45, 17, 3, PngSamples::kRgba},
                      // More output than one step of the compressor's buffer.
                      PngCase{"rgb_large", 613, 409, 1, PngSamples::kRgb}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadSource {
  const char* why;
  PngSource source;
};

TEST(EncodePng, RefusesAnEmptyOrInconsistentSource) {
  const uint8_t pixels[64] = {};
  // Two RGB pixels need 6 bytes and two RGBA pixels 8, so strides of 5 and 7 are one byte short.
  const BadSource cases[] = {
      {"no rows", {nullptr, 2, 2, 6, PngSamples::kRgb}},
      {"no width", {pixels, 0, 2, 6, PngSamples::kRgb}},
      {"no height", {pixels, 2, 0, 6, PngSamples::kRgb}},
      {"negative width", {pixels, -2, 2, 6, PngSamples::kGrey}},
      {"stride shorter than a row", {pixels, 2, 2, 5, PngSamples::kRgb}},
      {"unknown samples", {pixels, 2, 2, 8, static_cast<PngSamples>(2)}},
      {"RGBA stride shorter than a row", {pixels, 2, 2, 7, PngSamples::kRgba}},
  };
  for (const BadSource& bad : cases) {
    // Starts filled, so that the check for an empty vector proves the refusal cleared it.
    std::vector<uint8_t> png = {1, 2, 3};
    EXPECT_EQ(EncodePng(bad.source, png), MR_BAD_PARAM) << bad.why;
    EXPECT_TRUE(png.empty()) << bad.why;
  }
}

}  // namespace
