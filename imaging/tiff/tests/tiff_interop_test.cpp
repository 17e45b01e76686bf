// Our TIFF files against software we did not write: libtiff's tools must
// accept what we write and Pillow must decode the same pixels; files that
// libtiff's tiffcp makes from ours must read back the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace tiff_test;

// Taken from the path the compiler saw for this source, so the source tree must still be in that
// place when the test runs.
const std::filesystem::path kPillowScript =
    std::filesystem::path(__FILE__).parent_path() / "pillow_decode.py";

// Keeps the image in memory beside its file, as the reference for every later comparison. The
// unique_ptr makes it move-only.
struct Written {
  std::string name;
  std::string path;
  std::unique_ptr<MBitmap> image;
  uint16_t compression;
};

// Lines enough for three strips of the compressed layout.
int32_t SeveralStrips(const Kind& kind, int32_t width) {
  int32_t bits = kind.pixelType == BITMAPTYPE_RGB ? 3 * kind.bits : kind.bits;
  // Rounded up to whole bytes: 9 pixels of 1 bit take 2 bytes.
  int32_t rowBytes = (bits * width + 7) / 8;
  // Two full strips and 3 rows more. An 8-bit grey row of 4099 pixels gives 4096 / 4099 = 0, which
  // the floor of 1 turns into 5 rows in all; a 1-byte row gives 8195.
  return 2 * std::max(4096 / rowBytes, 1) + 3;
}

// The code is that of Open if it fails, otherwise that of Read. Callers must check it before they
// use the pointer, which is null after a failed Open.
std::unique_ptr<MBitmap> ReadTiff(const std::string& path, MRESULT& result) {
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  result = reader.Open();
  if (result != MR_OKAY) return nullptr;
  MBitmap* image = nullptr;
  result = reader.Read(&image);
  reader.Close();
  return std::unique_ptr<MBitmap>(image);
}

// The pixels as Pillow holds them: 1-bit grey as 0/255, 4-bit grey scaled
// to 8 bits, palette indexes as they are, 16-bit RGB cut to its high bytes.
std::string PillowView(const MBitmap& image) {
  std::string view;
  int32_t bits = image.GetBitsPerSample();
  int32_t samples = image.GetSamplesPerPixel();
  bool grey = image.GetPixelType() == BITMAPTYPE_GRAY;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    const uint8_t* line = image.GetData() + static_cast<size_t>(y) * image.GetBytesPerLine();
    // Counts samples, not pixels, so RGB takes three steps a pixel. Indexing starts afresh at each
    // line, which keeps padding at the end of a line out of the view.
    for (int32_t i = 0; i < image.GetWidth() * samples; ++i) {
      if (bits == 1) {
        // The leftmost pixel is in the top bit: pixel 10 is bit 5 of byte 1.
        view += static_cast<char>((line[i / 8] >> (7 - i % 8)) & 1 ? (grey ? 255 : 1) : 0);
      } else if (bits == 4) {
        int v = i % 2 == 0 ? line[i / 2] >> 4 : line[i / 2] & 15;
        // 17 is 255 / 15, so 15 becomes 255 and 5 becomes 85.
        view += static_cast<char>(grey ? v * 17 : v);
      } else if (bits == 8) {
        view += static_cast<char>(line[i]);
      } else if (grey) {
        view.append(reinterpret_cast<const char*>(line + 2 * i), 2);
      } else {
        // The high byte is the second of each pair, as samples lie in memory low byte first.
        view += static_cast<char>(line[2 * i + 1]);
      }
    }
  }
  return view;
}

std::string PillowPalette(const MBitmap& image) {
  MPalette palette;
  image.GetPalette(palette);
  std::string bytes;
  for (int32_t i = 0; i < palette.GetSize(); ++i) {
    MPaletteEntry e;
    palette.GetEntry(i, e);
    for (uint16_t v : {e.red, e.green, e.blue}) bytes += static_cast<char>(v >> 8);
  }
  return bytes;
}

// Reads the .pil file beside the TIFF, so the Pillow script must have run first. It holds a text
// line, then the pixels, then any palette bytes.
void ExpectPillowSees(const Written& w) {
  std::string decoded = ReadText(w.path + ".pil");
  size_t headerEnd = decoded.find('\n');
  ASSERT_NE(headerEnd, std::string::npos) << "Pillow wrote nothing";
  char mode[16] = {};
  int width = 0;
  int height = 0;
  int colours = 0;
  ASSERT_EQ(std::sscanf(decoded.c_str(), "%15s %d %d %d", mode, &width, &height, &colours), 4);
  EXPECT_EQ(width, w.image->GetWidth());
  EXPECT_EQ(height, w.image->GetHeight());
  std::string pixels = PillowView(*w.image);
  std::string body = decoded.substr(headerEnd + 1);
  // At least, not equal, because a palette may follow the pixels. Stopping here also keeps the
  // substr below within the body.
  ASSERT_GE(body.size(), pixels.size()) << "mode " << mode;
  EXPECT_TRUE(body.compare(0, pixels.size(), pixels) == 0) << "Pillow decodes other pixels";
  if (w.image->GetPixelType() == BITMAPTYPE_PALETTE) {
    std::string palette = PillowPalette(*w.image);
    EXPECT_EQ(body.substr(pixels.size(), palette.size()), palette);
  }
}

void ExpectLibtiffAccepts(const Written& w, const std::string& tiffinfo,
                          const std::string& tiffdump, const std::filesystem::path& folder) {
  // With -D tiffinfo also decompresses the image data, so broken strips show up and not just bad
  // tags. Warnings go to stderr without changing the exit code, hence the check that it is empty.
  CommandResult info = RunCommand(tiffinfo + " -D " + Quote(w.path), folder);
  EXPECT_EQ(info.exitCode, 0);
  EXPECT_EQ(info.err, "") << "tiffinfo";
  std::string size = "Image Width: " + std::to_string(w.image->GetWidth()) +
                     " Image Length: " + std::to_string(w.image->GetHeight());
  EXPECT_NE(info.out.find(size), std::string::npos) << info.out;
  CommandResult dump = RunCommand(tiffdump + " " + Quote(w.path), folder);
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_EQ(dump.err, "") << "tiffdump";
}

struct Variant {
  const char* name;
  // Goes into the command line unquoted, so one string can hold several options.
  const char* options;
};

constexpr Variant kVariants[] = {
    {"none", "-c none"},      {"lzw", "-c lzw"},           {"lzw2", "-c lzw:2"},
    {"packbits", "-c packbits"}, {"bigendian", "-B"},      {"rows3", "-r 3"},
    {"bigendianLzw2Rows5", "-B -c lzw:2 -r 5"},
};

class TiffInterop : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    m_tiffinfo = FindTool("tiffinfo");
    m_tiffdump = FindTool("tiffdump");
    m_tiffcp = FindTool("tiffcp");
    if (m_tiffinfo.empty() || m_tiffdump.empty() || m_tiffcp.empty()) {
      GTEST_SKIP() << "libtiff-tools (tiffinfo, tiffdump, tiffcp) not installed";
    }
    if (const std::string why = PillowMissing(m_folder.Path()); !why.empty()) GTEST_SKIP() << why;
  }

  // Every width, height, origin and compression of one kind of image.
  std::vector<Written> WriteTable(const Kind& kind) {
    std::vector<Written> files;
    int seed = 0;
    // 7, 8 and 9 lie around a byte boundary for 1-bit rows; 4099 makes 8-bit rows longer than 4096
    // bytes.
    for (int32_t width : {1, 7, 8, 9, 4099}) {
      for (int32_t height : {1, SeveralStrips(kind, width)}) {
        for (uint16_t compression : {TIFF_COMPRESSION_NONE, TIFF_COMPRESSION_LZW, TIFF_COMPRESSION_PACKBITS}) {
          // The seed goes up with each file. With three compressions per height, uncompressed
          // files get seeds 1 and 4 at the first width, so each compression is written both with
          // and without an origin.
          float origin = ++seed % 2 == 0 ? 1.5f : 0.0f;
          std::string name = std::string(kind.name) + "_w" + std::to_string(width) + "_h" +
                             std::to_string(height) + "_c" + std::to_string(compression);
          Written w{name, m_folder / (name + ".tif"),
                    MakeImage(kind, width, height, origin, static_cast<unsigned>(seed)), compression};
          MDiskFile file(w.path.c_str());
          MTiffWriter writer(&file);
          writer.SetCompression(compression);
          // EXPECT, since ASSERT works only in functions that return void.
          EXPECT_EQ(writer.Open(), MR_OKAY);
          EXPECT_EQ(writer.Write(w.image.get()), MR_OKAY) << name;
          EXPECT_EQ(writer.Close(), MR_OKAY);
          files.push_back(std::move(w));
        }
      }
    }
    return files;
  }

  TempFolder m_folder;
  std::string m_tiffinfo;
  std::string m_tiffdump;
  std::string m_tiffcp;
};

// Pillow has no mode for 16-bit palette images; libtiff reads them.
bool PillowReads(const Kind& kind) { return kind.pixelType != BITMAPTYPE_PALETTE || kind.bits != 16; }

TEST_P(TiffInterop, LibtiffAndPillowReadWhatWeWrite) {
  std::vector<Written> files = WriteTable(GetParam());
  std::string command = std::string(kPython) + " " + Quote(kPillowScript.string());
  for (const Written& w : files) command += " " + Quote(w.path);
  if (PillowReads(GetParam())) {
    // One run decodes all files of the kind, and must come before the loop that reads its results.
    CommandResult pillow = RunCommand(command, m_folder.Path());
    EXPECT_EQ(pillow.exitCode, 0) << pillow.err;
  }
  for (const Written& w : files) {
    SCOPED_TRACE(w.name);
    ExpectLibtiffAccepts(w, m_tiffinfo, m_tiffdump, m_folder.Path());
    if (PillowReads(GetParam())) ExpectPillowSees(w);
    MRESULT result;
    auto back = ReadTiff(w.path, result);
    // Must stop here on failure, as the next line dereferences the image.
    ASSERT_EQ(result, MR_OKAY);
    ExpectSameImage(*w.image, *back);
  }
}

TEST_P(TiffInterop, WeReadWhatTiffcpMakesOfOurFiles) {
  const Kind& kind = GetParam();
  for (const Written& w : WriteTable(kind)) {
    // The compressed files are skipped because the variants set the compression themselves, or
    // keep the source's.
    if (w.compression != TIFF_COMPRESSION_NONE) continue;
    for (const Variant& v : kVariants) {
      SCOPED_TRACE(w.name + " " + v.name);
      bool predictor = std::string(v.options).find("lzw:2") != std::string::npos;
      // libtiff has no predictor for samples below 8 bits.
      if (predictor && kind.bits < 8) continue;
      std::string copy = w.path + "." + v.name + ".tif";
      CommandResult made = RunCommand(m_tiffcp + " " + v.options + " " + Quote(w.path) + " " + Quote(copy),
                               m_folder.Path());
      ASSERT_EQ(made.exitCode, 0) << made.err;
      MRESULT result;
      auto back = ReadTiff(copy, result);
      // Here the refusal is the expected result, from either Open or Read, so there is no image to
      // compare.
      if (predictor && kind.bits == 16) {
        EXPECT_EQ(result, MR_FILE_READ_ERROR) << "the predictor is for 8-bit samples only";
        continue;
      }
      ASSERT_EQ(result, MR_OKAY);
      ExpectSameImage(*w.image, *back);
    }
  }
}

// The kind's name becomes part of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, TiffInterop,
                         ::testing::Values(kGrey1, kGrey4, kGrey8, kGrey16, kRgb8, kRgb16, kPalette1,
                                           kPalette4, kPalette8, kPalette16),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
