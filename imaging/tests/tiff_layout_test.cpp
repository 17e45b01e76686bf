// The files the writer makes, byte for byte, and what the reader makes of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/disk_file.h"
#include "imaging/tests/tiff_file_builder.h"
#include "imaging/tests/tiff_test_support.h"
#include "imaging/tiff_directory.h"
#include "imaging/tiff_reader.h"
#include "imaging/tiff_writer.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::ExpectSameImage;
using tiff_test::MakeImage;
using tiff_test::TiffBuilder;

// Saves small images through SaveBitmapAsTiff, MTiffWriter or the lower-level Tiff functions, then
// checks bytes at computed offsets or compares the image read back with the source. ReadBack
// serves most round trips: it opens the file, reads its first image, and closes the reader only if
// opening worked. The caller owns the result, which is empty when no image was produced, so tests
// assert on it before use. Other tests build input files by hand, limit the disk space, or call
// objects in states where they must refuse.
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

// Bytes count up from 10 through the whole buffer, so a 3 x 2 image holds 0x0A to 0x0F, the data
// the byte-for-byte test expects.
std::unique_ptr<MBitmap> Grey8(int32_t width, int32_t height) {
  auto image = std::make_unique<MBitmap>();
  image->SetPixelType(BITMAPTYPE_GRAY);
  image->SetBitsPerSample(8);
  image->SetWidth(width);
  image->SetHeight(height);
  image->AllocateData();
  for (uint32_t i = 0; i < image->GetDataSize(); ++i) image->GetData()[i] = static_cast<uint8_t>(10 + i);
  return image;
}

class TiffLayout : public ::testing::Test {
 protected:
  TempFolder m_folder;
};

// The size adds up as 8 header bytes, 16 for positions, 16 for resolutions, 2 for the entry count,
// 15 * 12 = 180 for entries, 4 for the next-directory offset and 6 pixels. The directory therefore
// starts at 40 (0x28) and the pixels at 226.
TEST_F(TiffLayout, Grey8IsThe232ByteFile) {
  auto image = Grey8(3, 2);
  std::string path = m_folder / "grey.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  std::string file = m_folder.Read("grey.tif");
  ASSERT_EQ(file.size(), 232u);

  // The explicit lengths keep the embedded zero bytes, at which a plain C string would end.
  std::string expected = std::string("II*\0", 4) + std::string("\x28\0\0\0", 4);
  // Each position is a fraction of two 32-bit numbers, here 0 / 32768. The resolutions after them
  // are 300 / 1, with 300 stored as 2C 01.
  expected += std::string("\0\0\0\0\0\x80\0\0", 8) + std::string("\0\0\0\0\0\x80\0\0", 8);  // positions
  expected += std::string("\x2C\x01\0\0\x01\0\0\0", 8) + std::string("\x2C\x01\0\0\x01\0\0\0", 8);
  expected += std::string("\x0F\0", 2);
  // Builds one 12-byte little-endian entry with a count of 1. Byte 3 stays zero because the types
  // used are below 256. For example, entry(256, 3, 3) gives 00 01 03 00 01 00 00 00 03 00 00 00.
  auto entry = [](uint16_t tag, uint16_t type, uint32_t value) {
    std::string e(12, '\0');
    e[0] = static_cast<char>(tag);
    e[1] = static_cast<char>(tag >> 8);
    e[2] = static_cast<char>(type);
    e[4] = 1;
    for (int i = 0; i < 4; ++i) e[8 + i] = static_cast<char>(value >> (8 * i));
    return e;
  };
  // Tags must ascend, as TIFF requires. A fraction doesn't fit in the four value bytes, so 282,
  // 283, 286 and 287 hold the offsets 24, 32, 8 and 16 of the values written above.
  expected += entry(254, 4, 0) + entry(256, 3, 3) + entry(257, 3, 2) + entry(258, 3, 8) +
              entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, 226) + entry(277, 3, 1) +
              entry(278, 4, 2) + entry(279, 4, 6) + entry(282, 5, 24) + entry(283, 5, 32) +
              entry(286, 5, 8) + entry(287, 5, 16) + entry(296, 3, 2);
  // A next-directory offset of zero ends the chain.
  expected += std::string(4, '\0');
  expected += "\x0A\x0B\x0C\x0D\x0E\x0F";
  EXPECT_EQ(file, expected);
}

TEST_F(TiffLayout, Rgb8HasItsBitsPerSampleAt24AndTheDirectoryAt46) {
  auto image = MakeImage(tiff_test::kRgb8, 2, 3);
  // Fixes the second resolution, at offset 38, to the 300 / 1 compared below.
  image->SetYResolution(300.0f);
  image->SetYOrigin(0.0f);
  std::string path = m_folder / "rgb.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  std::string file = m_folder.Read("rgb.tif");
  ASSERT_EQ(file.size(), 244u + 18u);
  EXPECT_EQ(file.substr(4, 4), std::string("\x2E\0\0\0", 4));
  // Three 16-bit values take six bytes, too many for an entry's value field, so they sit ahead of
  // the resolutions and move the directory from 40 to 46.
  EXPECT_EQ(file.substr(24, 6), std::string("\x08\0\x08\0\x08\0", 6));
  EXPECT_EQ(file.substr(30, 16), std::string("\x2C\x01\0\0\x01\0\0\0\x2C\x01\0\0\x01\0\0\0", 16));
  // Sixteen entries, one more than for grey. They end at 48 + 16 * 12 = 240, and the
  // next-directory offset brings the pixels to 244.
  EXPECT_EQ(file.substr(46, 2), std::string("\x10\0", 2));
  // Entry 12 (index 12 after 254..283) is PlanarConfiguration 1.
  EXPECT_EQ(file.substr(48 + 12 * 12, 12), std::string("\x1C\x01\x03\0\x01\0\0\0\x01\0\0\0", 12));
  // StripOffsets 244.
  EXPECT_EQ(file.substr(48 + 6 * 12, 12), std::string("\x11\x01\x04\0\x01\0\0\0\xF4\0\0\0", 12));
  EXPECT_EQ(file.substr(244), std::string(reinterpret_cast<const char*>(image->GetData()), 18));
}

TEST_F(TiffLayout, Grey1IsWhiteIsZeroOnDiskAndTheImageStaysAsItWas) {
  auto image = MakeImage(tiff_test::kGrey1, 9, 3);
  // Nine 1-bit pixels need 2 bytes, which this alignment pads to 4, so memory and file rows differ
  // in length.
  ASSERT_EQ(image->SetAlignment(LINEALIGN_DWORD), MR_OKAY);
  MBitmap before(*image);
  std::string path = m_folder / "bw.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  // Saving has to drop the padding and invert the bits for the file, yet the caller's image must
  // show neither change.
  EXPECT_EQ(image->GetAlignment(), LINEALIGN_DWORD);
  ASSERT_EQ(image->GetDataSize(), before.GetDataSize());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(image->GetData()), image->GetDataSize()),
            std::string(reinterpret_cast<char*>(before.GetData()), before.GetDataSize()));
  std::string file = m_folder.Read("bw.tif");
  // Photometric (entry 5) is 0, and the data bytes are the image's inverted.
  EXPECT_EQ(file.substr(42 + 5 * 12, 12), std::string("\x06\x01\x03\0\x01\0\0\0\0\0\0\0", 12));
  // The last 6 bytes are 3 rows of 2; the loop steps by 2 in the file and by 4 in memory.
  std::string data = file.substr(file.size() - 6);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) {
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
  image->SetYOrigin(1.5f);
  std::string path = m_folder / "origin.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  std::string file = m_folder.Read("origin.tif");
  // 49152 is 0xC000 and 32768 is 0x8000, both stored low byte first.
  EXPECT_EQ(file.substr(8, 16), std::string("\0\xC0\0\0\0\x80\0\0\0\xC0\0\0\0\x80\0\0", 16));
  MDiskFile disk(path.c_str());
  MTiffReader reader(&disk);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  float x = 0;
  float y = 0;
  EXPECT_EQ(reader.GetPosition(&x, &y), MR_OKAY);
  // Exact comparison works because 49152 / 32768 = 1.5 has an exact float value.
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, 1.5f);
  reader.Close();
}

TEST_F(TiffLayout, BigEndianTwinReadsAsTheSameImage) {
  std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6};
  // The fractions 3 / 2 and 1 / 4 should read as origins of 1.5 and 0.25 in both byte orders.
  auto little = tiff_test::GreyFile(3, 2, pixels).Add(286, 5, {3, 2}).Add(287, 5, {1, 4});
  auto big = tiff_test::GreyFile(3, 2, pixels, true).Add(286, 5, {3, 2}).Add(287, 5, {1, 4});
  auto a = ReadBack(m_folder.Write("ii.tif", little.Build()));
  auto b = ReadBack(m_folder.Write("mm.tif", big.Build()));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetXOrigin(), 1.5f);
  EXPECT_EQ(a->GetYOrigin(), 0.25f);
  ExpectSameImage(*a, *b);
  EXPECT_EQ(b->GetData()[5], 6);
}

TEST_F(TiffLayout, BigEndian16BitSamplesBecomeLittleEndianWords) {
  // With 16 bits per sample the four bytes are two samples, 0x1234 and 0xABCD, whose bytes must be
  // swapped in memory.
  auto big = tiff_test::GreyFile(2, 1, {0x12, 0x34, 0xAB, 0xCD}, true).Add(258, 3, {16});
  auto image = ReadBack(m_folder.Write("mm16.tif", big.Build()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetBitsPerSample(), 16);
  EXPECT_EQ(std::vector<uint8_t>(image->GetData(), image->GetData() + 4),
            (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB}));
}

TEST_F(TiffLayout, EachWriteAppendsAChainedDirectoryOfItsOwn) {
  // The order matters: a colour map and then a planar configuration entry are written before the
  // grey image, which needs neither.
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
  // The directory works in this caller-supplied table, which must stay alive while dir is in use.
  // It is attached after TiffOpen and before the first directory is read.
  auto table = std::make_unique<TiffEntry[]>(TIFF_TABLE_SIZE / sizeof(TiffEntry));
  MDiskFile readFile(path.c_str());
  ASSERT_EQ(TiffOpen(dir, &readFile), TIFF_OK);
  TiffInitDirectory(dir, table.get(), TIFF_TABLE_SIZE);
  // Directories count from 0, so 2 is the grey image. Reading 1 afterwards also checks that going
  // back along the chain works.
  ASSERT_EQ(TiffReadDirectory(dir, 2), TIFF_OK);
  EXPECT_EQ(dir.imageWidth, 3);
  EXPECT_EQ(dir.entryCount, 15) << "no colour map or planar configuration left over";
  EXPECT_EQ(TiffFindEntry(dir, TIFF_TAG_COLORMAP), nullptr);
  ASSERT_EQ(TiffReadDirectory(dir, 1), TIFF_OK);
  EXPECT_EQ(dir.samplesPerPixel, 3);
  std::vector<uint8_t> line(12);
  // Reads one row starting at row 1. Four RGB pixels make 12 bytes, so it must equal bytes 12 to
  // 23 of the source.
  ASSERT_EQ(TiffReadRows(dir, 0, 1, 1, line.data(), 12), TIFF_OK);
  EXPECT_EQ(std::vector<uint8_t>(rgb->GetData() + 12, rgb->GetData() + 24), line);
  // Index 3 is past the last of three directories; the failed read must still let TiffClose
  // succeed.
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
  // Twenty rows make strips of 6, 6, 6 and 2.
  dir.rowsPerStrip = 6;
  // Predictor 2 stores differences between neighbouring pixels, which the reader has to add up
  // again. The field is a SHORT, hence the 16-bit variable.
  uint16_t predictor = 2;
  ASSERT_EQ(TiffSetField(dir, TIFF_TAG_PREDICTOR, TIFF_TYPE_SHORT, &predictor, 1), TIFF_OK);
  ASSERT_EQ(TiffWriteDirectory(dir), TIFF_OK);
  // The first call ends after row 6, one row into the second strip, so the next call has to carry
  // on in the middle of a compressed strip.
  ASSERT_EQ(TiffWriteRows(dir, 0, 0, 7, image->GetData(), image->GetBytesPerLine()), TIFF_OK);
  ASSERT_EQ(TiffWriteRows(dir, 0, 7, 13, image->GetData() + 7 * image->GetBytesPerLine(),
                          image->GetBytesPerLine()),
            TIFF_OK);
  dir.codec.reset();
  ASSERT_EQ(TiffClose(dir), TIFF_OK);
  // The directory was never given this image's vertical resolution or origin, so the expected
  // image takes the values the reader should report: 300 and zero.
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
  // Asks for 4 of the 9 rows. The strip still has the full height, and only its first 4 * 10 = 40
  // bytes are compared.
  ASSERT_EQ(reader.ReadRows(&strip, 4), MR_OKAY);
  std::unique_ptr<MBitmapStrip> owned(strip);
  EXPECT_EQ(strip->GetHeight(), 9);
  EXPECT_EQ(strip->GetFullHeight(), 9);
  EXPECT_EQ(strip->GetFirstLine(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(strip->GetData()), 40),
            std::string(reinterpret_cast<char*>(image->GetData()), 40));
  // Closing must succeed although five rows were never read.
  EXPECT_EQ(reader.Close(), MR_OKAY);
}

TEST_F(TiffLayout, WidthsBeyondTheShortRangeAreWrittenAsLong) {
  // A SHORT ends at 65535; a width of 70000 cut to 16 bits would read back as 4464.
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
  // Refuses a write that doesn't fit as a whole and leaves m_room unchanged, so a smaller write
  // may still succeed afterwards.
  MRESULT Write(const void* buffer, int32_t size, int32_t* put) override {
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
  // In the grey layout 226 bytes come before the pixels, so 300 leaves 74 for 64 rows of 8 bytes,
  // 512 before any compression.
  for (int32_t room : {100, 300}) {  // fails in the directory, then in the data
    auto image = MakeImage(tiff_test::kGrey1, 64, 64);
    image->SetAlignment(LINEALIGN_DWORD);
    MBitmap before(*image);
    ShortDisk file((m_folder / "full.tif").c_str(), room);
    MTiffWriter writer(&file);
    ASSERT_EQ(writer.Open(), MR_OKAY);
    EXPECT_EQ(writer.Write(image.get()), MR_DISK_FULL);
    EXPECT_EQ(writer.Close(), MR_OKAY);
    EXPECT_EQ(image->GetAlignment(), LINEALIGN_DWORD);
    // Bilevel pixels are inverted for the file, so a write that fails midway must not leave them
    // inverted in memory.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image->GetData()), image->GetDataSize()),
              std::string(reinterpret_cast<char*>(before.GetData()), before.GetDataSize()));
  }
}

TEST_F(TiffLayout, ObjectsRefuseWhatTheyCannotDo) {
  // Without a file object, each call must return an error.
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
  // The unsupported value is checked through the result of Write, with an image that is otherwise
  // acceptable.
  writer.SetCompression(2);
  EXPECT_EQ(writer.Write(grey.get()), MR_NOT_SUPPORTED);
  // The refused writes must leave the writer open and able to close normally.
  EXPECT_EQ(writer.Close(), MR_OKAY);

  std::string nowhere = m_folder / "no/such/folder/x.tif";
  EXPECT_EQ(SaveBitmapAsTiff(nowhere.c_str(), grey.get()), MR_FILE_NOT_FOUND);
}

}  // namespace
