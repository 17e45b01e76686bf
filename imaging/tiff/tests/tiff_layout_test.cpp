// The files the writer makes, byte for byte, and what the reader makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/palette.h"
#include "imaging/tiff/tests/tiff_file_builder.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "imaging/tiff/tiff_directory.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::ExpectSameImage;
using tiff_test::MakeImage;
using tiff_test::TiffBuilder;

// A failed Open leaves the image null and passes its own result on as the read result too, with
// Read and Close skipped. The returned pointer owns the bitmap that Read hands out, so it can
// outlive the reader and file, which are gone when this returns.
std::unique_ptr<MBitmap> ReadBack(const std::string& path, MRESULT* openResult = nullptr,
                                  MRESULT* readResult = nullptr) {
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  MRESULT opened = reader.Open();
  if (openResult != nullptr) *openResult = opened;
  MBitmap* image = nullptr;
  MRESULT read = opened == MR_OKAY ? reader.Read(&image) : opened;
  if (readResult != nullptr) *readResult = read;
  if (opened == MR_OKAY) {
    EXPECT_EQ(reader.Close(), MR_OKAY);
  }
  return std::unique_ptr<MBitmap>(image);
}

std::unique_ptr<MBitmap> Grey8(int32_t width, int32_t height) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(BITMAPTYPE_GRAY);
  image->SetBitsPerSample(8);
  image->SetWidth(width);
  image->SetHeight(height);
  image->AllocateData();
  // Values count up from 10 over the whole buffer and wrap: the byte at index 246 is 0 again.
  for (uint32_t i = 0; i < image->GetDataSize(); ++i) image->GetData()[i] = static_cast<uint8_t>(10 + i);
  return image;
}

class TiffLayout : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so no test sees a file that another one left
  // behind.
  TempFolder m_folder;
};

// Little-endian bytes of a value.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  // The lowest byte goes first and the cast drops the higher ones: Le(300, 4) gives 2C 01 00 00.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// One directory entry, which takes 12 bytes in the file: 2 for the tag, 2 for the type, 4 for the
// count and 4 for the value.
struct GoldenEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  uint32_t value;  // inline value (left-justified) or offset
};

// A file as SaveBitmapAsTiff must write it: the values stored out of line
// from offset 8 on, the directory right after them, then the pixels.
struct Golden {
  const char* name;
  int32_t pixelType;
  int16_t bits;
  std::string pixels;  // 3 x 2 image, unpadded lines
  std::string outOfLine;
  // In ascending tag order, with StripOffsets (273) at index 6, where the test looks for it.
  std::vector<GoldenEntry> entries;
};

// gtest finds this by argument-dependent lookup and shows the name in its messages instead of a
// dump of the struct's bytes.
void PrintTo(const Golden& golden, std::ostream* out) { *out << golden.name; }

std::string Rational(uint32_t numerator, uint32_t denominator) {
  return Le(numerator, 4) + Le(denominator, 4);
}

// 16 colours of which the first three are set: the rest of the map stays 0.
const MPaletteEntry kColours[] = {{1, 0, 0x1111, 0x2222, 0x3333},
                                  {1, 1, 0xFFFF, 0x0000, 0x8000},
                                  {1, 2, 0x0102, 0x0304, 0x0506}};

// The map is stored by colour part, not by entry: 16 reds, then 16 greens, then 16 blues. At two
// bytes a value that makes 48 values and 96 bytes.
std::string ColorMap16() {
  std::string map;
  for (int part = 0; part < 3; ++part) {
    for (int i = 0; i < 16; ++i) {
      const MPaletteEntry* e = i < 3 ? &kColours[i] : nullptr;
      uint16_t v = e == nullptr ? 0 : part == 0 ? e->red : part == 1 ? e->green : e->blue;
      map += Le(v, 2);
    }
  }
  return map;
}

// The offsets follow from the sizes. In Grey8 four rationals of 8 bytes fill 8 to 40, so the
// directory starts at 40; it takes 2 + 15 * 12 + 4 = 186 bytes and the pixels start at 226. Rgb8
// has 38 bytes out of line and 16 entries, so 8 + 38 + 198 = 244. Palette4 has 128 and 16 entries,
// so 8 + 128 + 198 = 334. Adding an entry or an out-of-line value moves all that follows it.
std::vector<Golden> Goldens() {
  const std::string origin = Rational(0, 32768);
  const std::string ppi = Rational(300, 1);
  // Out-of-line values do not lie in tag order: the origins (286, 287) come before the resolutions
  // (282, 283), the three sample depths of Rgb8 lie between the two pairs, and the colour map
  // comes first. Strings that hold zero bytes need an explicit length, or they would end at the
  // first zero. A Palette4 line is 12 bits, so its second byte ends in four unused bits.
  return {
      {"Grey8",
       BITMAPTYPE_GRAY,
       8,
       "\x0A\x0B\x0C\x0D\x0E\x0F",
       origin + origin + ppi + ppi,
       {{254, 4, 1, 0},
        {256, 3, 1, 3},
        {257, 3, 1, 2},
        {258, 3, 1, 8},
        {259, 3, 1, 1},
        {262, 3, 1, 1},
        {273, 4, 1, 226},
        {277, 3, 1, 1},
        {278, 4, 1, 2},
        {279, 4, 1, 6},
        {282, 5, 1, 24},
        {283, 5, 1, 32},
        {286, 5, 1, 8},
        {287, 5, 1, 16},
        {296, 3, 1, 2}}},
      {"Rgb8",
       BITMAPTYPE_RGB,
       8,
       "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12",
       origin + origin + std::string("\x08\0\x08\0\x08\0", 6) + ppi + ppi,
       {{254, 4, 1, 0},
        {256, 3, 1, 3},
        {257, 3, 1, 2},
        {258, 3, 3, 24},
        {259, 3, 1, 1},
        {262, 3, 1, 2},
        {273, 4, 1, 244},
        {277, 3, 1, 3},
        {278, 4, 1, 2},
        {279, 4, 1, 18},
        {282, 5, 1, 30},
        {283, 5, 1, 38},
        {284, 3, 1, 1},
        {286, 5, 1, 8},
        {287, 5, 1, 16},
        {296, 3, 1, 2}}},
      {"Palette4",
       BITMAPTYPE_PALETTE,
       4,
       std::string("\x01\x20\x12\x00", 4),
       ColorMap16() + origin + origin + ppi + ppi,
       {{254, 4, 1, 0},
        {256, 3, 1, 3},
        {257, 3, 1, 2},
        {258, 3, 1, 4},
        {259, 3, 1, 1},
        {262, 3, 1, 3},
        {273, 4, 1, 334},
        {277, 3, 1, 1},
        {278, 4, 1, 2},
        {279, 4, 1, 4},
        {282, 5, 1, 120},
        {283, 5, 1, 128},
        {286, 5, 1, 104},
        {287, 5, 1, 112},
        {296, 3, 1, 2},
        {320, 3, 48, 8}}},
  };
}

class TiffGolden : public ::testing::TestWithParam<Golden> {
 protected:
  TempFolder m_folder;
};

TEST_P(TiffGolden, SaveWritesTheFileByteForByte) {
  const Golden& g = GetParam();
  MBitmap image;
  image.SetPixelType(g.pixelType);
  image.SetBitsPerSample(g.bits);
  image.SetWidth(3);
  image.SetHeight(2);
  image.SetXResolution(300.0f);
  image.SetYResolution(300.0f);
  image.SetXOrigin(0.0f);
  image.SetYOrigin(0.0f);
  // Lines must be unpadded for the buffer to match the golden pixels: three grey pixels then take
  // 3 bytes a line and 6 in all, not 8.
  image.SetAlignment(LINEALIGN_BYTE);
  if (g.pixelType == BITMAPTYPE_PALETTE) {
    MPalette palette;
    // Only three colours are set although 4 bits can address 16; the writer has to fill the map up
    // to 16 by itself.
    palette.SetSize(3);
    for (int32_t i = 0; i < 3; ++i) palette.SetEntry(i, kColours[i]);
    image.SetPalette(palette);
  }
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  // Guards the copy below, which would run past the buffer if the image were smaller than the
  // golden pixels.
  ASSERT_EQ(image.GetDataSize(), g.pixels.size());
  std::copy(g.pixels.begin(), g.pixels.end(), image.GetData());
  std::string path = m_folder / "golden.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), &image), MR_OKAY);

  // The header takes 8 bytes: the byte order mark, the number 42 (the '*') and the offset of the
  // first directory.
  uint32_t directory = 8 + static_cast<uint32_t>(g.outOfLine.size());
  std::string expected = std::string("II*\0", 4) + Le(directory, 4) + g.outOfLine;
  expected += Le(static_cast<uint32_t>(g.entries.size()), 2);
  for (const GoldenEntry& e : g.entries) {
    expected += Le(e.tag, 2) + Le(e.type, 2) + Le(e.count, 4) + Le(e.value, 4);
  }
  // A next-directory offset of 0 ends the chain.
  expected += Le(0, 4);
  // Checks the golden table against itself before the file is looked at: for Grey8, 40 + 186 must
  // equal the 226 in its entry.
  EXPECT_EQ(expected.size(), g.entries[6].value) << "StripOffsets points right after the directory";
  expected += g.pixels;
  std::string file = m_folder.Read("golden.tif");
  // Equal sizes make the index valid in both strings. The loop then stops at the first differing
  // byte and names its offset, which can be looked up in the layout.
  ASSERT_EQ(file.size(), expected.size());
  for (size_t i = 0; i < file.size(); ++i) {
    ASSERT_EQ(static_cast<uint8_t>(file[i]), static_cast<uint8_t>(expected[i])) << "at byte " << i;
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, TiffGolden, ::testing::ValuesIn(Goldens()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TiffLayout, Grey1IsWhiteIsZeroOnDiskAndTheImageStaysAsItWas) {
  auto image = MakeImage(tiff_test::kGrey1, 9, 3);
  ASSERT_EQ(image->SetAlignment(LINEALIGN_DWORD), MR_OKAY);
  MBitmap before(*image);
  std::string path = m_folder / "bw.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  EXPECT_EQ(image->GetAlignment(), LINEALIGN_DWORD);
  ASSERT_EQ(image->GetDataSize(), before.GetDataSize());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image->GetData()), image->GetDataSize()),
            std::string(reinterpret_cast<char*>(before.GetData()), before.GetDataSize()));
  std::string file = m_folder.Read("bw.tif");
  // Photometric (entry 5) is 0, and the data bytes are the image's inverted.
  EXPECT_EQ(file.substr(42 + 5 * 12, 12), std::string("\x06\x01\x03\0\x01\0\0\0\0\0\0\0", 12));
  // Three lines of 2 bytes, uncompressed, are the last thing in the file.
  std::string data = file.substr(file.size() - 6);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
      // The whole byte is inverted, unused bits included: a last byte of 0x80, one set pixel and
      // seven zero bits, is stored as 0x7F. The image side steps by its padded 4 bytes a line, the
      // file side by 2.
      EXPECT_EQ(static_cast<uint8_t>(data[static_cast<size_t>(y * 2 + x)]),
                static_cast<uint8_t>(~image->GetData()[y * 4 + x]));
    }
  }
  auto back = ReadBack(path);
  ASSERT_TRUE(back);
  image->SetAlignment(LINEALIGN_BYTE);
  ExpectSameImage(*image, *back);
}

TEST_F(TiffLayout, OriginOfOneAndAHalfInchesIs49152Over32768) {
  auto image = MakeImage(tiff_test::kGrey8, 4, 4, 1.5f);
  // MakeImage sets the vertical origin to twice the horizontal one, which would be 3 here.
  image->SetYOrigin(1.5f);
  std::string path = m_folder / "origin.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  std::string file = m_folder.Read("origin.tif");
  // 1.5 * 32768 is 49152, or 0xC000, stored as 00 C0 00 00 and followed by 32768 as 00 80 00 00.
  // The horizontal origin comes first, then the same eight bytes for the vertical one.
  EXPECT_EQ(file.substr(8, 16), std::string("\0\xC0\0\0\0\x80\0\0\0\xC0\0\0\0\x80\0\0", 16));
  MDiskFile disk(path.c_str());
  MTiffReader reader(&disk);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  float x = 0;
  float y = 0;
  // The position is available after Open alone, without reading the image.
  EXPECT_EQ(reader.GetPosition(&x, &y), MR_OKAY);
  // An exact comparison works because 49152 / 32768 is 1.5 without rounding.
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, 1.5f);
  reader.Close();
}

TEST_F(TiffLayout, BigEndianTwinReadsAsTheSameImage) {
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
  // Each rational is a numerator and a denominator: 3/2 is 1.5 inches across and 1/4 is 0.25
  // inches down.
  auto little = tiff_test::GreyFile(3, 2, pixels).Add(286, 5, {3, 2}).Add(287, 5, {1, 4});
  auto big = tiff_test::GreyFile(3, 2, pixels, true).Add(286, 5, {3, 2}).Add(287, 5, {1, 4});
  auto a = ReadBack(m_folder.Write("ii.tif", little.Build()));
  auto b = ReadBack(m_folder.Write("mm.tif", big.Build()));
  ASSERT_TRUE(a && b);
  // Fixed values are needed besides the comparison of the two images, which would also pass if
  // both were read wrongly in the same way.
  EXPECT_EQ(a->GetXOrigin(), 1.5f);
  EXPECT_EQ(a->GetYOrigin(), 0.25f);
  ExpectSameImage(*a, *b);
  EXPECT_EQ(b->GetData()[5], 6);
}

// Other writers store resolutions as SHORT or LONG too: value / 1.
TEST_F(TiffLayout, ResolutionsOfWholeNumbersReadAsTheyStand) {
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
  for (uint16_t type : {TIFF_TYPE_SHORT, TIFF_TYPE_LONG}) {
    for (bool big : {false, true}) {
      auto file = tiff_test::GreyFile(3, 2, pixels, big).Add(282, type, {300}).Add(283, type, {150});
      auto image = ReadBack(m_folder.Write("whole.tif", file.Build()));
      ASSERT_TRUE(image) << "type " << type << (big ? " MM" : " II");
      EXPECT_EQ(image->GetXResolution(), 300.0f);
      EXPECT_EQ(image->GetYResolution(), 150.0f);
    }
  }
}

TEST_F(TiffLayout, BigEndian16BitSamplesBecomeLittleEndianWords) {
  // With 16 bits a sample the four bytes are two pixels, 0x1234 and 0xABCD, high byte first in the
  // file.
  auto big = tiff_test::GreyFile(2, 1, {0x12, 0x34, 0xAB, 0xCD}, true).Add(258, 3, {16});
  auto image = ReadBack(m_folder.Write("mm16.tif", big.Build()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetBitsPerSample(), 16);
  EXPECT_EQ(std::vector<uint8_t>(image->GetData(), image->GetData() + 4),
            (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
}

TEST_F(TiffLayout, EachWriteAppendsAChainedDirectoryOfItsOwn) {
  // The images go from more directory entries to fewer, so a colour map or planar configuration
  // carried over from an earlier Write would show up in the last directory.
  auto palette = MakeImage(tiff_test::kPalette8, 5, 2);
  auto rgb = MakeImage(tiff_test::kRgb8, 4, 2);
  auto grey = MakeImage(tiff_test::kGrey8, 3, 2);
  std::string path = m_folder / "three.tif";
  MDiskFile file(path.c_str());
  MTiffWriter writer(&file);
  ASSERT_EQ(writer.Open(), MR_OKAY);
  EXPECT_EQ(MFile::Current(), &file);
  writer.SetCompression(TIFF_COMPRESSION_LZW);
  ASSERT_EQ(writer.Write(palette.get()), MR_OKAY);
  ASSERT_EQ(writer.Write(rgb.get()), MR_OKAY);
  ASSERT_EQ(writer.Write(grey.get()), MR_OKAY);
  ASSERT_EQ(writer.Close(), MR_OKAY);

  TiffDirectory dir;
  // The directory works on this caller-owned table, so the table has to outlive its use. It is
  // allocated in entries, while TiffInitDirectory takes its size in bytes.
  auto table = std::make_unique<TiffEntry[]>(TIFF_TABLE_SIZE / sizeof(TiffEntry));
  MDiskFile readFile(path.c_str());
  ASSERT_EQ(TiffOpen(dir, &readFile), TIFF_OK);
  TiffInitDirectory(dir, table.get(), TIFF_TABLE_SIZE);
  // Directories count from 0, so 2 is the grey image. Going back to 1 afterwards shows that they
  // can be read in any order.
  ASSERT_EQ(TiffReadDirectory(dir, 2), TIFF_OK);
  EXPECT_EQ(dir.imageWidth, 3);
  EXPECT_EQ(dir.entryCount, 15) << "no colour map or planar configuration left over";
  EXPECT_EQ(TiffFindEntry(dir, TIFF_TAG_COLORMAP), nullptr);
  ASSERT_EQ(TiffReadDirectory(dir, 1), TIFF_OK);
  EXPECT_EQ(dir.samplesPerPixel, 3);
  std::vector<uint8_t> line(12);
  // Reads one row, starting at row 1. Four RGB pixels make 12 bytes, so it must equal bytes 12 to
  // 23 of the image.
  ASSERT_EQ(TiffReadRows(dir, 0, 1, 1, line.data(), 12), TIFF_OK);
  EXPECT_EQ(std::vector<uint8_t>(rgb->GetData() + 12, rgb->GetData() + 24), line);
  // The file holds directories 0 to 2, so asking for the next one is a read error.
  EXPECT_EQ(TiffReadDirectory(dir, 3), TIFF_ERR_READ);
  EXPECT_EQ(TiffClose(dir), TIFF_OK);

  auto first = ReadBack(path);
  ASSERT_TRUE(first);
  ExpectSameImage(*palette, *first);
}

TEST_F(TiffLayout, LzwWithPredictorWrittenThroughTheCoreReadsBackExactly) {
  auto image = MakeImage(tiff_test::kRgb8, 37, 20);
  std::string path = m_folder / "predictor.tif";
  MDiskFile file(path.c_str());
  TiffDirectory dir;
  auto table = std::make_unique<TiffEntry[]>(TIFF_TABLE_SIZE / sizeof(TiffEntry));
  ASSERT_EQ(TiffCreate(dir, &file, TIFF_LITTLE_ENDIAN), TIFF_OK);
  TiffInitDirectory(dir, table.get(), TIFF_TABLE_SIZE);
  dir.imageWidth = 37;
  dir.imageLength = 20;
  dir.samplesPerPixel = 3;
  std::fill_n(dir.bitsPerSample, 3, int16_t{8});
  dir.photometric = 2;
  dir.compression = TIFF_COMPRESSION_LZW;
  // Twenty rows make strips of 6, 6, 6 and 2. The first call below writes rows 0 to 6 and so ends
  // one row into the second strip; the next call has to carry on in the middle of that strip.
  dir.rowsPerStrip = 6;
  // Predictor 2 is horizontal differencing: each sample is stored as its difference from the same
  // sample of the pixel to its left.
  uint16_t predictor = 2;
  ASSERT_EQ(TiffSetField(dir, TIFF_TAG_PREDICTOR, TIFF_TYPE_SHORT, &predictor, 1), TIFF_OK);
  ASSERT_EQ(TiffWriteDirectory(dir), TIFF_OK);
  ASSERT_EQ(TiffWriteRows(dir, 0, 0, 7, image->GetData(), image->GetBytesPerLine()), TIFF_OK);
  ASSERT_EQ(TiffWriteRows(dir, 0, 7, 13, image->GetData() + 7 * image->GetBytesPerLine(),
                          image->GetBytesPerLine()),
            TIFF_OK);
  dir.codec.reset();
  ASSERT_EQ(TiffClose(dir), TIFF_OK);
  // No resolution or origin was set in the directory, so the expected image takes what the reader
  // is to report: 300 both ways, not MakeImage's 600 down, and an origin of 0.
  image->SetYResolution(300.0f);
  image->SetXOrigin(0.0f);
  image->SetYOrigin(0.0f);
  MRESULT opened = 0;
  MRESULT read = 0;
  auto back = ReadBack(path, &opened, &read);
  EXPECT_EQ(opened, MR_OKAY);
  EXPECT_EQ(read, MR_OKAY);

  ASSERT_TRUE(back);
  ExpectSameImage(*image, *back);
}

TEST_F(TiffLayout, ReadRowsGivesAFullSizeStripWithItsFirstLines) {
  auto image = MakeImage(tiff_test::kGrey8, 10, 9);
  std::string path = m_folder / "rows.tif";
  MDiskFile file(path.c_str());
  MTiffWriter writer(&file);
  writer.SetCompression(TIFF_COMPRESSION_PACKBITS);
  ASSERT_EQ(writer.Open(), MR_OKAY);
  ASSERT_EQ(writer.Write(image.get()), MR_OKAY);
  ASSERT_EQ(writer.Close(), MR_OKAY);
  MTiffReader reader(&file);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  MBitmapStrip* strip = nullptr;
  ASSERT_EQ(reader.ReadRows(&strip, 4), MR_OKAY);
  // The strip belongs to the caller and has to be freed here.
  std::unique_ptr<MBitmapStrip> owned(strip);
  // Although 4 rows were asked for, the strip has the full height of 9. Only the start of its data
  // is compared, 40 bytes being four unpadded lines of ten pixels.
  EXPECT_EQ(strip->GetHeight(), 9);
  EXPECT_EQ(strip->GetFullHeight(), 9);
  EXPECT_EQ(strip->GetFirstLine(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(strip->GetData()), 40),
            std::string(reinterpret_cast<char*>(image->GetData()), 40));
  EXPECT_EQ(reader.Close(), MR_OKAY);
}

TEST_F(TiffLayout, WidthsBeyondTheShortRangeAreWrittenAsLong) {
  // A SHORT ends at 65535; cut to 16 bits, 70000 would come back as 4464.
  auto image = MakeImage(tiff_test::kGrey1, 70000, 2);
  std::string path = m_folder / "wide.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  auto back = ReadBack(path);
  ASSERT_TRUE(back);
  image->SetYResolution(600.0f);
  ExpectSameImage(*image, *back);
}

// A file object that takes only so many bytes.
class ShortDisk : public MDiskFile {
 public:
  ShortDisk(const char* path, int32_t room) : MDiskFile(path), m_room(room) {}
  MRESULT Write(const void* buffer, int32_t size, int32_t* put) override {
    // A write that does not fit is refused whole and uses up no room, so a smaller one may still
    // succeed: with 40 left, 50 bytes fail and 40 pass.
    if (size > m_room) return MR_DISK_FULL;
    m_room -= size;
    return MDiskFile::Write(buffer, size, put);
  }
  // Goes through Write so that both ways of writing draw on the same room.
  MRESULT WriteExact(const void* buffer, int32_t size) override { return Write(buffer, size, nullptr); }

 private:
  int32_t m_room;
};

TEST_F(TiffLayout, AFullDiskIsReportedAndTheImageLeftAsItWas) {
  // By the grey layout above, 226 bytes come before the pixels, and these take 64 * 8 = 512. So
  // 100 runs out before the directory is complete, while 300 holds it but not the data.
  for (int32_t room : {100, 300}) {  // fails in the directory, then in the data
    auto image = MakeImage(tiff_test::kGrey1, 64, 64);
    image->SetAlignment(LINEALIGN_DWORD);
    MBitmap before(*image);
    ShortDisk file((m_folder / "full.tif").c_str(), room);
    MTiffWriter writer(&file);
    ASSERT_EQ(writer.Open(), MR_OKAY);
    EXPECT_EQ(writer.Write(image.get()), MR_DISK_FULL);
    // Closing still succeeds after the failed write.
    EXPECT_EQ(writer.Close(), MR_OKAY);
    // One-bit grey is stored inverted, so a Write that gives up halfway must not leave inverted
    // pixels or another alignment in the caller's image.
    EXPECT_EQ(image->GetAlignment(), LINEALIGN_DWORD);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image->GetData()), image->GetDataSize()),
              std::string(reinterpret_cast<char*>(before.GetData()), before.GetDataSize()));
  }
}

TEST_F(TiffLayout, ObjectsRefuseWhatTheyCannotDo) {
  // Made without a file, a writer or reader answers every call here with a logic error.
  MTiffWriter lonely;
  EXPECT_EQ(lonely.Open(), MR_LOGIC_ERROR);
  EXPECT_EQ(lonely.Close(), MR_LOGIC_ERROR);
  EXPECT_EQ(lonely.SetPosition(1, 1), MR_LOGIC_ERROR);
  EXPECT_EQ(lonely.Write(nullptr), MR_LOGIC_ERROR);
  MTiffReader lonelyReader;
  EXPECT_EQ(lonelyReader.Open(), MR_LOGIC_ERROR);
  EXPECT_EQ(lonelyReader.Close(), MR_LOGIC_ERROR);
  MBitmap* none = nullptr;
  EXPECT_EQ(lonelyReader.Read(&none), MR_LOGIC_ERROR);

  MDiskFile file((m_folder / "refuse.tif").c_str());
  MTiffWriter writer(&file);
  ASSERT_EQ(writer.Open(), MR_OKAY);
  EXPECT_EQ(writer.Write(nullptr), MR_LOGIC_ERROR);
  MBitmap xrgb;
  xrgb.SetPixelType(BITMAPTYPE_XRGB);
  xrgb.SetBitsPerSample(8);
  xrgb.SetWidth(2);
  xrgb.SetHeight(2);
  xrgb.AllocateData();
  EXPECT_EQ(writer.Write(&xrgb), MR_INVALID_PIXEL_TYPE);
  auto grey = Grey8(2, 2);
  // Setting an unsupported compression reports nothing by itself; the next Write refuses it. The
  // image is a valid one, so the compression is the only cause.
  writer.SetCompression(2);
  EXPECT_EQ(writer.Write(grey.get()), MR_NOT_SUPPORTED);
  // The three refused writes leave the writer in a state that can be closed normally.
  EXPECT_EQ(writer.Close(), MR_OKAY);

  std::string nowhere = m_folder / "no/such/folder/x.tif";
  EXPECT_EQ(SaveBitmapAsTiff(nowhere.c_str(), grey.get()), MR_FILE_NOT_FOUND);
}

}  // namespace
