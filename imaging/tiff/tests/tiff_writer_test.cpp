// What the writer does with the images it is given: it stays inside their
// buffers and leaves them as they were, writes only values its fields can
// carry and colour maps other readers need, takes few file calls per strip,
// and a save that fails keeps the file that was there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/palette.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tests/tiff_test_support.h"
#include "imaging/tiff/tiff_directory.h"
#include "imaging/tiff/tiff_reader.h"
#include "imaging/tiff/tiff_writer.h"
#include "testsupport/temp_folder.h"

namespace {

using tiff_test::ExpectSameImage;
using tiff_test::MakeImage;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Reads a file with MTiffReader and hands its image to the caller, who owns it. When Open fails
// the pointer stays null without a failed check here, so the tests follow the call with
// ASSERT_TRUE(back).
std::unique_ptr<MBitmap> ReadBack(const std::string& path) {
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  MBitmap* image = nullptr;
  if (reader.Open() == MR_OKAY) {
    EXPECT_EQ(reader.Read(&image), MR_OKAY);
    reader.Close();
  }
  return std::unique_ptr<MBitmap>(image);
}

// The first directory of a file, to look at its fields.
class WrittenFile {
 public:
  explicit WrittenFile(const std::string& path)
      : m_file(path.c_str()), m_table(new TiffEntry[TIFF_TABLE_SIZE / sizeof(TiffEntry)]) {
    // TiffOpen has to come first: it finds the byte order, and TiffInitDirectory carries that and
    // the file over while it resets the rest of the directory.
    EXPECT_EQ(TiffOpen(m_dir, &m_file), TIFF_OK);
    TiffInitDirectory(m_dir, m_table.get(), TIFF_TABLE_SIZE);
    EXPECT_EQ(TiffReadDirectory(m_dir, 0), TIFF_OK);
  }
  ~WrittenFile() { TiffClose(m_dir); }

  // Every value of a SHORT, LONG or RATIONAL field (rationals as pairs).
  std::vector<uint32_t> Values(uint16_t tag) {
    const TiffEntry* entry = TiffFindEntry(m_dir, tag);
    if (entry == nullptr) return {};
    size_t size = static_cast<size_t>(TiffTypeSize(entry->type));
    std::vector<uint8_t> raw(size * entry->count);
    // A count of -1 asks for all the values, and the size of the buffer is the limit that keeps
    // the copy inside it.
    EXPECT_EQ(TiffGetField(m_dir, tag, 0, -1, raw.size(), nullptr, nullptr, raw.data()), TIFF_OK);
    std::vector<uint32_t> values;
    // Steps by 2 for a SHORT and by 4 otherwise, so one 8-byte RATIONAL comes out as two numbers,
    // numerator first. v is cleared on each pass because a SHORT fills just two of its bytes.
    for (size_t at = 0; at < raw.size(); at += size == 2 ? 2 : 4) {
      uint32_t v = 0;
      std::memcpy(&v, raw.data() + at, size == 2 ? 2 : 4);
      values.push_back(v);
    }
    return values;
  }

 private:
  // m_dir holds plain pointers to the file and the table, so both are declared before it and
  // outlive it.
  MDiskFile m_file;
  std::unique_ptr<TiffEntry[]> m_table;
  TiffDirectory m_dir;
};

class TiffWriter : public ::testing::Test {
 protected:
  // Writes through MTiffWriter straight to the named file with the compression the test chooses.
  // The checks are EXPECT because ASSERT returns without a value and cannot be used in a function
  // that returns a string.
  std::string Save(MBitmap& image, uint16_t compression, const char* name = "out.tif") {
    std::string path = m_folder / name;
    MDiskFile file(path.c_str());
    MTiffWriter writer(&file);
    writer.SetCompression(compression);
    EXPECT_EQ(writer.Open(), MR_OKAY);
    EXPECT_EQ(writer.Write(&image), MR_OKAY);
    EXPECT_EQ(writer.Close(), MR_OKAY);
    return path;
  }

  // GoogleTest builds a new fixture object for each test, so each has its own TempFolder; the
  // checks that count files rely on starting with an empty one.
  TempFolder m_folder;
};

// ---- buffers that do not cover the lines

struct ShortImage {
  const char* name;
  int16_t bits;
  int32_t width;
  int32_t height;
  bool releasedBySetDataSize;  // else a 16-byte buffer attached
};

class TiffWriterShortBuffer : public TiffWriter, public ::testing::WithParamInterface<ShortImage> {};

// The size the image states and the buffer it holds disagree: 800 one-bit pixels are 100 bytes a
// line, so 600 lines need 60000 bytes, and 300 lines of 300 grey bytes need 90000, while the
// buffer has 16 bytes or none.
TEST_P(TiffWriterShortBuffer, IsRefusedBeforeAnythingIsWritten) {
  const ShortImage& c = GetParam();
  MBitmap image;
  image.SetPixelType(BITMAPTYPE_GRAY);
  image.SetBitsPerSample(c.bits);
  image.SetWidth(c.width);
  image.SetHeight(c.height);
  ASSERT_EQ(image.AllocateData(), MR_OKAY);
  if (c.releasedBySetDataSize) {
    image.SetDataSize(0);
  } else {
    image.AttachData(static_cast<uint8_t*>(std::calloc(16, 1)), 16);
  }
  std::string path = m_folder / "short.tif";
  EXPECT_EQ(SaveBitmapAsTiff(path.c_str(), &image), MR_LOGIC_ERROR);
  EXPECT_FALSE(std::filesystem::exists(path));
  for (uint16_t compression : {TIFF_COMPRESSION_NONE, TIFF_COMPRESSION_LZW, TIFF_COMPRESSION_PACKBITS}) {
    MDiskFile file(path.c_str());
    MTiffWriter writer(&file);
    writer.SetCompression(compression);
    // Here the file exists before the image is seen, because Open creates it with its header.
    // Write has to refuse without adding a byte, and Close still succeeds after that.
    ASSERT_EQ(writer.Open(), MR_OKAY);
    EXPECT_EQ(writer.Write(&image), MR_LOGIC_ERROR);
    EXPECT_EQ(writer.Close(), MR_OKAY);
    // 2 bytes of byte order mark, 2 of version and 4 of pointer to the first directory make 8.
    EXPECT_EQ(std::filesystem::file_size(path), 8u) << "the header alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Images, TiffWriterShortBuffer,
                         ::testing::Values(ShortImage{"Grey1Attached16", 1, 800, 600, false},
                                           ShortImage{"Grey1Released", 1, 800, 600, true},
                                           ShortImage{"Grey8Attached16", 8, 300, 300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- lines written in pieces

class TiffWriterPieces : public TiffWriter, public ::testing::WithParamInterface<uint16_t> {
 protected:
  // Lines given as [first, end) pieces through the core, four lines a strip.
  std::string WriteInPieces(const MBitmap& image, const std::vector<std::pair<int32_t, int32_t>>& pieces,
                            const char* name) {
    // Drives the directory functions without MTiffWriter. The order matters: TiffCreate sets the
    // file and byte order that TiffInitDirectory keeps, and the fields must be set before
    // TiffWriteDirectory turns them into entries and lays out the strip tables that the lines then
    // need.
    std::string path = m_folder / name;
    MDiskFile file(path.c_str());
    TiffDirectory dir;
    auto table = std::make_unique<TiffEntry[]>(TIFF_TABLE_SIZE / sizeof(TiffEntry));
    EXPECT_EQ(TiffCreate(dir, &file, TIFF_LITTLE_ENDIAN), TIFF_OK);
    TiffInitDirectory(dir, table.get(), TIFF_TABLE_SIZE);
    dir.imageWidth = image.GetWidth();
    dir.imageLength = image.GetHeight();
    dir.bitsPerSample[0] = 8;
    dir.photometric = 1;
    dir.compression = GetParam();
    dir.rowsPerStrip = 4;
    EXPECT_EQ(TiffWriteDirectory(dir), TIFF_OK);
    for (const auto& [first, end] : pieces) {
      EXPECT_EQ(TiffWriteRows(dir, 0, first, end - first,
                              image.GetData() + static_cast<size_t>(first) * image.GetBytesPerLine(),
                              image.GetBytesPerLine()),
                TIFF_OK);
    }
    EXPECT_EQ(TiffClose(dir), TIFF_OK);
    return path;
  }
};

// The coder keeps where its output goes from one call to the next: a scan
// written band by band gives the file of one call.
TEST_P(TiffWriterPieces, GiveTheFileOfOneCall) {
  auto image = MakeImage(tiff_test::kGrey8, 37, 7);
  // WriteInPieces takes no resolution or position from the image, so the file carries the defaults
  // of TiffDirectory. The image gets the values expected back from such a file, or the comparison
  // at the end would fail.
  image->SetXResolution(300.0f);
  image->SetYResolution(300.0f);
  image->SetYOrigin(0.0f);
  std::string pieces = WriteInPieces(*image, {{0, 2}, {2, 5}, {5, 7}}, "pieces.tif");
  std::string whole = WriteInPieces(*image, {{0, 7}}, "whole.tif");
  EXPECT_EQ(m_folder.Read("pieces.tif"), m_folder.Read("whole.tif"));
  auto back = ReadBack(pieces);
  ASSERT_TRUE(back);
  ExpectSameImage(*image, *back);
}

// The strips of lines that never came still get their tables at TiffClose.
TEST_P(TiffWriterPieces, StripsOfAnImageLeftShortAreFound) {
  auto image = MakeImage(tiff_test::kGrey8, 37, 7);
  std::string path = WriteInPieces(*image, {{0, 2}, {2, 5}}, "short.tif");
  WrittenFile written(path);
  std::vector<uint32_t> offsets = written.Values(TIFF_TAG_STRIPOFFSETS);
  std::vector<uint32_t> counts = written.Values(TIFF_TAG_STRIPBYTECOUNTS);
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_NE(offsets[0], 0u);
  EXPECT_NE(counts[0], 0u);
  // TiffWriteDirectory fills the tables with zeros, and the count of an unfinished strip keeps its
  // zero.
  EXPECT_EQ(counts[1], 0u) << "the second strip was never finished";
}

INSTANTIATE_TEST_SUITE_P(Compressions, TiffWriterPieces,
                         ::testing::Values(TIFF_COMPRESSION_NONE, TIFF_COMPRESSION_LZW,
                                           TIFF_COMPRESSION_PACKBITS),
                         [](const auto& info) { return "Compression" + std::to_string(info.param); });

// ---- positions and resolutions

struct RationalCase {
  const char* name;
  uint16_t xTag;  // XPosition or XResolution; the Y tag follows it
  float value;
  uint32_t numerator;
  uint32_t denominator;
};

// GoogleTest finds this by the type of the parameter and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const RationalCase& c, std::ostream* out) { *out << c.name; }

// A RATIONAL holds two unsigned 32-bit numbers: what lies outside goes in as
// the nearest value it can carry, NaN as 0, never wrapped.
class TiffWriterRational : public TiffWriter, public ::testing::WithParamInterface<RationalCase> {};

TEST_P(TiffWriterRational, IsTheNearestValueItCarries) {
  const RationalCase& c = GetParam();
  const bool position = c.xTag == TIFF_TAG_XPOSITION;
  auto image = MakeImage(tiff_test::kGrey8, 2, 2);
  if (position) {
    image->SetXOrigin(c.value);
    image->SetYOrigin(c.value);
  } else {
    image->SetXResolution(c.value);
    image->SetYResolution(c.value);
  }
  std::string path = m_folder / "rational.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), image.get()), MR_OKAY);
  {
    // The inner block closes the file, through the destructor of WrittenFile, before ReadBack
    // opens it again.
    WrittenFile written(path);
    // TIFF numbers these tags in pairs, 286 and 287 for the positions, 282 and 283 for the
    // resolutions.
    for (uint16_t tag : {c.xTag, static_cast<uint16_t>(c.xTag + 1)}) {
      EXPECT_EQ(written.Values(tag), (std::vector<uint32_t>{c.numerator, c.denominator})) << "tag " << tag;
    }
  }
  auto back = ReadBack(path);
  ASSERT_TRUE(back);
  // The expected value comes from the stored pair, not from c.value: an origin of -0.5 reads back
  // as 0 / 32768 = 0 and a resolution of 300.7 as 300.
  EXPECT_FLOAT_EQ(position ? back->GetXOrigin() : back->GetXResolution(),
                  static_cast<float>(c.numerator) / static_cast<float>(c.denominator));
}

constexpr uint16_t kPosition = TIFF_TAG_XPOSITION;
constexpr uint16_t kResolution = TIFF_TAG_XRESOLUTION;

// Small and negative origins are expected over 32768, so 1.5 becomes 1.5 * 32768 = 49152, while
// origins of 40000 and above are expected as whole numbers over 1. Resolutions are expected over 1
// with the fraction cut off. A trillion and infinity both become 4294967295, the largest 32-bit
// number.
INSTANTIATE_TEST_SUITE_P(
    Values, TiffWriterRational,
    ::testing::Values(RationalCase{"OriginOneAndAHalf", kPosition, 1.5f, 49152, 32768},
                      RationalCase{"OriginHalfAnInchLeft", kPosition, -0.5f, 0, 32768},
                      RationalCase{"OriginFortyThousandLeft", kPosition, -40000.0f, 0, 32768},
                      RationalCase{"OriginFortyThousand", kPosition, 40000.0f, 40000, 1},
                      RationalCase{"OriginTrillion", kPosition, 1e12f, 4294967295u, 1},
                      RationalCase{"OriginInfinite", kPosition, kInfinity, 4294967295u, 1},
                      RationalCase{"OriginInfiniteLeft", kPosition, -kInfinity, 0, 32768},
                      RationalCase{"OriginNaN", kPosition, kNaN, 0, 32768},
                      RationalCase{"ResolutionTruncated", kResolution, 300.7f, 300, 1},
                      RationalCase{"ResolutionNegative", kResolution, -300.0f, 0, 1},
                      RationalCase{"ResolutionTrillion", kResolution, 1e12f, 4294967295u, 1},
                      RationalCase{"ResolutionInfinite", kResolution, kInfinity, 4294967295u, 1},
                      RationalCase{"ResolutionNaN", kResolution, kNaN, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the caller's image

class TiffWriterCallersImage : public TiffWriter, public ::testing::WithParamInterface<uint16_t> {};

// Padding included: the writer reads the lines where they are and never
// repacks or inverts the caller's buffer.
TEST_P(TiffWriterCallersImage, IsLeftByteForByte) {
  // One grey pixel a line under DWORD alignment takes 4 bytes, of which 3 are padding.
  MBitmap grey;
  grey.SetPixelType(BITMAPTYPE_GRAY);
  grey.SetBitsPerSample(8);
  grey.SetWidth(1);
  grey.SetHeight(3);
  grey.SetAlignment(LINEALIGN_DWORD);
  ASSERT_EQ(grey.AllocateData(), MR_OKAY);
  // The whole buffer gets 0xAA and then the first byte of each 4-byte line its pixel, so a changed
  // padding byte shows in the comparison.
  std::memset(grey.GetData(), 0xAA, grey.GetDataSize());
  for (int y = 0; y < 3; ++y) grey.GetData()[4 * y] = static_cast<uint8_t>(0x10 + y);
  auto bilevel = MakeImage(tiff_test::kGrey1, 21, 50);  // inverted on the way out
  ASSERT_EQ(bilevel->SetAlignment(LINEALIGN_DWORD), MR_OKAY);
  for (MBitmap* image : {&grey, bilevel.get()}) {
    std::vector<uint8_t> before(image->GetData(), image->GetData() + image->GetDataSize());
    std::string path = Save(*image, GetParam());
    EXPECT_EQ(std::vector<uint8_t>(image->GetData(), image->GetData() + image->GetDataSize()), before);
    // The layout must be unchanged too, since the same bytes mean another image under another
    // alignment.
    EXPECT_EQ(image->GetAlignment(), LINEALIGN_DWORD);
    auto back = ReadBack(path);
    ASSERT_TRUE(back);
    ExpectSameImage(*image, *back);
  }
}

INSTANTIATE_TEST_SUITE_P(Compressions, TiffWriterCallersImage,
                         ::testing::Values(TIFF_COMPRESSION_NONE, TIFF_COMPRESSION_LZW,
                                           TIFF_COMPRESSION_PACKBITS),
                         [](const auto& info) { return "Compression" + std::to_string(info.param); });

// ---- colour maps

MPalette Palette(std::initializer_list<MPaletteEntry> entries) {
  // Positions follow the list; the index inside an entry is a separate number and need not equal
  // its position.
  MPalette palette;
  palette.SetSize(static_cast<int32_t>(entries.size()));
  int32_t i = 0;
  for (const MPaletteEntry& e : entries) palette.SetEntry(i++, e);
  return palette;
}

// The map holds 16 reds, then 16 greens, then 16 blues, ordered by the index in the entry and not
// by its position in the palette. The entry at position i has index 15 - i, so slot 0 holds the
// red of position 15, which is 15 * 1000 = 15000.
TEST_F(TiffWriter, ColorMapPlacesEachEntryAtItsIndex) {
  auto image = MakeImage(tiff_test::kPalette4, 3, 2);
  MPalette palette;
  palette.SetSize(17);
  for (int32_t i = 0; i < 16; ++i) {
    palette.SetEntry(i, {1, static_cast<uint16_t>(15 - i), static_cast<uint16_t>(i * 1000),
                         static_cast<uint16_t>(i), static_cast<uint16_t>(2 * i)});
  }
  palette.SetEntry(16, {1, 16, 0xFFFF, 0xFFFF, 0xFFFF});  // outside the map: left out
  image->SetPalette(palette);
  WrittenFile written(Save(*image, TIFF_COMPRESSION_NONE));
  std::vector<uint32_t> map = written.Values(TIFF_TAG_COLORMAP);
  ASSERT_EQ(map.size(), 48u);
  EXPECT_EQ(map[0], 15000u);
  EXPECT_EQ(map[15], 0u);
  // Green of index 1 comes from position 14 and is 14; blue of index 2, on the next line, comes
  // from position 13 and is 2 * 13 = 26.
  EXPECT_EQ(map[16 + 1], 14u);
  EXPECT_EQ(map[32 + 2], 26u);
}

struct MapDepth {
  tiff_test::Kind kind;
  uint32_t colours;
};

class TiffWriterColorMap : public TiffWriter, public ::testing::WithParamInterface<MapDepth> {};

// Readers require a ColorMap of every palette image: 1 and 16-bit ones too.
TEST_P(TiffWriterColorMap, IsWrittenAtEveryDepth) {
  const MapDepth& c = GetParam();
  auto image = MakeImage(c.kind, 9, 5);
  // Two entries are given at both depths, yet at 16 bits the map must have its full 3 * 65536 =
  // 196608 values.
  image->SetPalette(Palette({{1, 0, 0x1234, 0x5678, 0x9ABC}, {1, 1, 0xFFFF, 0x8000, 0x0001}}));
  for (uint16_t compression : {TIFF_COMPRESSION_NONE, TIFF_COMPRESSION_LZW}) {
    std::string path = Save(*image, compression);
    {
      WrittenFile written(path);
      std::vector<uint32_t> map = written.Values(TIFF_TAG_COLORMAP);
      ASSERT_EQ(map.size(), 3 * c.colours);
      // One probe in each third of the map: the red of index 1, the green of index 0 and the blue
      // of index 1.
      EXPECT_EQ(map[1], 0xFFFFu);
      EXPECT_EQ(map[c.colours], 0x5678u);
      EXPECT_EQ(map[2 * c.colours + 1], 0x0001u);
    }
    auto back = ReadBack(path);
    ASSERT_TRUE(back);
    MPalette palette;
    back->GetPalette(palette);
    ASSERT_EQ(palette.GetSize(), static_cast<int32_t>(c.colours));
    MPaletteEntry entry;
    palette.GetEntry(1, entry);
    EXPECT_EQ(entry.red, 0xFFFF);
    EXPECT_EQ(entry.green, 0x8000);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, TiffWriterColorMap,
                         ::testing::Values(MapDepth{tiff_test::kPalette1, 2}, MapDepth{tiff_test::kPalette16, 65536}),
                         [](const auto& info) { return std::string(info.param.kind.name); });

// ---- file calls

// A disk file that counts the calls that move or write.
class CountingDisk : public MDiskFile {
 public:
  explicit CountingDisk(const char* path) : MDiskFile(path) {}
  // Write and Seek count and then pass on to the base class. WriteExact and SeekTo are routed
  // through them, so those requests are counted too.
  MRESULT Write(const void* buffer, int32_t size, int32_t* put) override {
    ++calls;
    return MDiskFile::Write(buffer, size, put);
  }
  MRESULT WriteExact(const void* buffer, int32_t size) override { return Write(buffer, size, nullptr); }
  MRESULT Seek(int32_t origin, int32_t offset, int32_t* position) override {
    ++calls;
    return MDiskFile::Seek(origin, offset, position);
  }
  MRESULT SeekTo(int32_t origin, int32_t offset) override { return Seek(origin, offset, nullptr); }

  int calls = 0;
};

struct CallCase {
  const char* name;
  tiff_test::Kind kind;
  int32_t width;
  int32_t alignment;
  uint16_t compression;
};

class TiffWriterCalls : public TiffWriter, public ::testing::WithParamInterface<CallCase> {};

// A strip costs a write; the end of the file is looked up once a call and
// the strip tables are written once.
TEST_P(TiffWriterCalls, AreAboutOnePerStrip) {
  const CallCase& c = GetParam();
  auto image = MakeImage(c.kind, c.width, 2000);
  ASSERT_EQ(image->SetAlignment(c.alignment), MR_OKAY);
  std::string path = m_folder / "calls.tif";
  CountingDisk file(path.c_str());
  MTiffWriter writer(&file);
  writer.SetCompression(c.compression);
  ASSERT_EQ(writer.Open(), MR_OKAY);
  // The count is taken after Open and again before Close, so the header and the closing work stay
  // out of the figure.
  int opened = file.calls;
  ASSERT_EQ(writer.Write(image.get()), MR_OKAY);
  int calls = file.calls - opened;
  ASSERT_EQ(writer.Close(), MR_OKAY);
  WrittenFile written(path);
  size_t strips = written.Values(TIFF_TAG_STRIPOFFSETS).size();
  // The bound grows with the strips, not with the 2000 lines. The 32 extra calls leave room for
  // the directory, its fields and the strip tables.
  EXPECT_LE(calls, static_cast<int>(strips) + 32) << strips << " strips";
  auto back = ReadBack(path);
  ASSERT_TRUE(back);
  image->SetAlignment(LINEALIGN_BYTE);
  ExpectSameImage(*image, *back);
}

// In the DWORD cases the pixels do not lie end to end: 33 RGB pixels are 99 bytes padded to 100,
// and 333 one-bit pixels are 42 bytes padded to 44.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffWriterCalls,
    ::testing::Values(CallCase{"Lzw", tiff_test::kGrey8, 100, LINEALIGN_BYTE, TIFF_COMPRESSION_LZW},
                      CallCase{"PackBits", tiff_test::kRgb8, 33, LINEALIGN_DWORD, TIFF_COMPRESSION_PACKBITS},
                      CallCase{"LzwWhiteIsZero", tiff_test::kGrey1, 333, LINEALIGN_DWORD, TIFF_COMPRESSION_LZW},
                      CallCase{"UncompressedPadded", tiff_test::kRgb8, 33, LINEALIGN_DWORD, TIFF_COMPRESSION_NONE},
                      CallCase{"UncompressedWhiteIsZero", tiff_test::kGrey1, 333, LINEALIGN_BYTE,
                               TIFF_COMPRESSION_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- saves that fail

struct RefusedSave {
  const char* name;
  int32_t pixelType;
  bool buffer;
  MRESULT expected;
};

class TiffWriterRefusedSave : public TiffWriter, public ::testing::WithParamInterface<RefusedSave> {};

// What can be checked is checked before the file is touched, and the new file
// is written beside the old one and moved over it only when complete.
TEST_P(TiffWriterRefusedSave, KeepsTheOldFileWhole) {
  const RefusedSave& c = GetParam();
  // A good file is saved first, so there is something to lose when the second save is refused.
  auto old = MakeImage(tiff_test::kRgb8, 20, 10);
  std::string path = m_folder / "kept.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), old.get()), MR_OKAY);
  std::string before = m_folder.Read("kept.tif");
  MBitmap image;
  image.SetPixelType(c.pixelType);
  image.SetBitsPerSample(8);
  image.SetWidth(4);
  image.SetHeight(4);
  if (c.buffer) {
    ASSERT_EQ(image.AllocateData(), MR_OKAY);
  }
  EXPECT_EQ(SaveBitmapAsTiff(path.c_str(), &image), c.expected);
  EXPECT_EQ(m_folder.Read("kept.tif"), before);
  // {} is the end iterator, so distance counts the files in the folder; the one expected is
  // kept.tif itself.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1)
      << "no temporary file left behind";
}

INSTANTIATE_TEST_SUITE_P(Images, TiffWriterRefusedSave,
                         ::testing::Values(RefusedSave{"Xrgb", BITMAPTYPE_XRGB, true, MR_INVALID_PIXEL_TYPE},
                                           RefusedSave{"NoBuffer", BITMAPTYPE_GRAY, false, MR_LOGIC_ERROR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TiffWriter, SaveReplacesTheOldFileWhenComplete) {
  auto old = MakeImage(tiff_test::kRgb8, 20, 10);
  auto fresh = MakeImage(tiff_test::kGrey8, 7, 3, 0.0f, 9);
  std::string path = m_folder / "replaced.tif";
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), old.get()), MR_OKAY);
  ASSERT_EQ(SaveBitmapAsTiff(path.c_str(), fresh.get()), MR_OKAY);
  auto back = ReadBack(path);
  ASSERT_TRUE(back);
  // The file of this image is expected to read back with a vertical resolution of 600, so the
  // image in memory takes that value before the two are compared.
  fresh->SetYResolution(600.0f);
  ExpectSameImage(*fresh, *back);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);

  // A read-only file could not be written in place either: it stays.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
  std::string before = m_folder.Read("replaced.tif");
  // On POSIX systems a rename over a read-only file succeeds when the folder can be written, so
  // the refusal has to come from a look at the file itself and not from the move.
  EXPECT_EQ(SaveBitmapAsTiff(path.c_str(), old.get()), MR_FILE_NOT_FOUND);
  EXPECT_EQ(m_folder.Read("replaced.tif"), before);
}

}  // namespace
