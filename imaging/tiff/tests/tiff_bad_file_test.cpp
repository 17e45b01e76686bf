// Files with faults: each gives a clear code, never a crash, an overflow or
// an allocation the file cannot justify.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error_info.h"
#include "imaging/bitmap.h"
#include "imaging/bitmap_strip.h"
#include "imaging/tiff/disk_file.h"
#include "imaging/tiff/tests/tiff_file_builder.h"
#include "imaging/tiff/tiff_reader.h"
#include "testsupport/temp_folder.h"

namespace {

using namespace std::string_literals;
using tiff_test::GreyFile;
using tiff_test::TiffBuilder;

// One byte for each pixel of the 3 x 2 grey image that most cases start from. A case that sets
// 16-bit samples has to supply twelve bytes instead.
const std::vector<uint8_t> kPixels = {1, 2, 3, 4, 5, 6};

// One TIFF field type serves every change in the call, so a case that mixes types chains Add
// itself, as ColorMapOfLongs does. The default 3 is SHORT, which holds at most 65535; the strip
// offset 100000 therefore passes 4, LONG.
std::string Grey(std::initializer_list<std::pair<uint16_t, std::vector<uint32_t>>> changes,
                 uint16_t type = 3) {
  TiffBuilder b = GreyFile(3, 2, kPixels);
  for (const auto& [tag, values] : changes) b.Add(tag, type, values);
  return b.Build();
}

std::string Without(uint16_t tag) { return GreyFile(3, 2, kPixels).Remove(tag).Build(); }

// Takes the file by value, so kGood stays intact for the other cases. A patch holding zero bytes
// must come as a std::string of known length (the s suffix or an explicit count), because a plain
// literal would end at its first zero.
std::string Patched(std::string file, size_t at, std::string bytes) {
  // Pads with zero bytes up to the end of the patch; replace throws when its position lies past
  // the end of the string.
  if (file.size() < at + bytes.size()) file.resize(at + bytes.size());
  file.replace(at, bytes.size(), bytes);
  return file;
}

// A strip of compressed data in place of the pixels.
std::string Compressed(uint16_t compression, std::vector<uint8_t> data) {
  // Tag 259 is Compression. The image stays 3 x 2, so the data must unpack to six bytes however
  // long it is itself.
  return GreyFile(3, 2, std::move(data)).Add(259, 3, {compression}).Build();
}

// The name also serves as the file name on disk and as the suffix of the test's name.
struct BadFile {
  std::string name;
  std::string bytes;
  MRESULT open;
  MRESULT read = MR_OKAY;  // checked when Open succeeds
};

class TiffBadFile : public ::testing::TestWithParam<BadFile> {
 protected:
  TempFolder m_folder;
};

TEST_P(TiffBadFile, GivesItsCode) {
  const BadFile& bad = GetParam();
  std::string path = m_folder.Write(bad.name + ".tif", bad.bytes);
  MDiskFile file(path.c_str());
  MTiffReader reader(&file);
  // Stops the test on a mismatch, since the steps below depend on whether the reader is open.
  ASSERT_EQ(reader.Open(), bad.open);
  if (bad.open != MR_OKAY) {
    EXPECT_EQ(reader.Close(), MR_LOGIC_ERROR) << "nothing left open";
    return;
  }
  // Starts as a non-null marker, so a failing Read passes only if it sets the pointer to null
  // itself.
  MBitmap* image = reinterpret_cast<MBitmap*>(1);
  EXPECT_EQ(reader.Read(&image), bad.read);
  // The caller owns the image that Read hands out.
  std::unique_ptr<MBitmap> owned(image);
  EXPECT_EQ(image == nullptr, bad.read != MR_OKAY);
  // Close must succeed after a failed Read too: the fault in the data leaves the reader open.
  EXPECT_EQ(reader.Close(), MR_OKAY);
}

// Must stay below kPixels: constants of one source file are initialised from top to bottom, and
// this one is built from those bytes.
const std::string kGood = GreyFile(3, 2, kPixels).Build();

// 9-bit LZW codes, most significant bit first.
std::vector<uint8_t> Codes9(std::initializer_list<uint32_t> codes) {
  // Every code gets 9 bits, which suits only streams too short to reach 10-bit codes. For example
  // {256, 1} is 100000000 000000001, giving 0x80, 0x00 and, from the last two bits, 0x40.
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (uint32_t code : codes) {
    // Bits already written drop off the top. At most 7 are still pending here, so 16 are needed
    // and 32 are plenty.
    bits = (bits << 9) | code;
    for (count += 9; count >= 8; count -= 8) bytes.push_back(static_cast<uint8_t>(bits >> (count - 8)));
  }
  // Fills the last byte with zero bits on the right.
  if (count > 0) bytes.push_back(static_cast<uint8_t>(bits << (8 - count)));
  return bytes;
}

// Faults found by Open list one code; the others list MR_OKAY and then the code of Read. Good,
// LzwGood and ColorMapWhole are controls, showing that the neighbouring failures come from the
// fault and not from the way the file is built.
std::vector<BadFile> Cases() {
  // Patch offsets follow the layout: 8 bytes of header, 2 of entry count, then 12 per entry with
  // the value at its byte 8, so 8 + 2 + 9 * 12 + 8 is the value of the tenth entry. Numbers are
  // little-endian: "\x56\x01" is 342 entries, or 4104 bytes. ImageOver1GiB needs 32768 * 32769
  // bytes, just 32768 above the limit. An 8-bit palette needs 3 * 256 = 768 values, hence the case
  // with 767.
  return {
      {"Good", kGood, MR_OKAY, MR_OKAY},
      {"Empty", "", MR_FILE_NOT_FOUND},
      {"TruncatedBeforeTheVersion", kGood.substr(0, 3), MR_FILE_NOT_FOUND},
      {"TruncatedHeader", kGood.substr(0, 5), MR_LOGIC_ERROR},
      {"WrongByteOrderMark", Patched(kGood, 0, "IM"), MR_FILE_NOT_FOUND},
      {"WrongVersion", Patched(kGood, 2, std::string("\x2B\0", 2)), MR_FILE_NOT_FOUND},
      {"NoDirectoryOffset", kGood.substr(0, 6), MR_LOGIC_ERROR},
      {"DirectoryPastTheEnd", Patched(kGood, 4, "\xFF\xFF\0\0"s), MR_LOGIC_ERROR},
      {"DirectoryOffsetBeyond2GiB", Patched(kGood, 4, "\xF0\xFF\xFF\xFF"), MR_LOGIC_ERROR},
      {"NoDirectory", Patched(kGood, 4, std::string(4, '\0')), MR_LOGIC_ERROR},
      {"EntryCountOverflowsTheTable", Patched(kGood, 8, "\x56\x01"), MR_LOGIC_ERROR},
      {"EntryCountLargest", Patched(kGood, 8, "\xFF\xFF"), MR_LOGIC_ERROR},
      {"EntriesCutShort", kGood.substr(0, 40), MR_LOGIC_ERROR},
      {"NoImageWidth", Without(256), MR_LOGIC_ERROR},
      {"NoImageLength", Without(257), MR_LOGIC_ERROR},
      {"NoStripOffsets", Without(273), MR_LOGIC_ERROR},
      {"ZeroWidth", Grey({{256, {0}}}), MR_LOGIC_ERROR},
      {"WidthOfBytes", GreyFile(3, 2, kPixels).Add(256, 1, {3}).Build(), MR_OKAY, MR_OKAY},
      {"WidthOfRationals", GreyFile(3, 2, kPixels).Add(256, 5, {3, 1}).Build(), MR_LOGIC_ERROR},
      {"StripOffsetsOfBytes", GreyFile(3, 2, kPixels).Add(273, 1, {60}).Build(), MR_LOGIC_ERROR},
      {"StripByteCountsOfRationals", GreyFile(3, 2, kPixels).Add(279, 5, {6, 1}).Build(), MR_LOGIC_ERROR},
      {"BitsPerSample0", Grey({{258, {0}}}), MR_LOGIC_ERROR},
      {"BitsPerSample33", Grey({{258, {33}}}), MR_LOGIC_ERROR},
      {"SamplesPerPixel0", Grey({{277, {0}}}), MR_LOGIC_ERROR},
      {"SamplesPerPixel11", Grey({{277, {11}}}), MR_LOGIC_ERROR},
      {"RowOverflows32Bits", Grey({{256, {0x7FFFFFFF}}, {258, {32, 32, 32}}, {277, {3}}}, 4), MR_LOGIC_ERROR},
      {"ImageOverflows32Bits", Grey({{256, {65535}}, {257, {65535}}, {258, {16}}}), MR_LOGIC_ERROR},
      {"ImageOver1GiB", Grey({{256, {32768}}, {257, {32769}}}), MR_OKAY, MR_OUT_OF_MEMORY},
      {"DataCannotFitTheFile", Grey({{256, {20000}}, {257, {20000}}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"LzwDataCannotFitTheFile", GreyFile(20000, 20000, Codes9({256, 1, 257})).Add(259, 3, {5}).Build(),
       MR_OKAY, MR_FILE_READ_ERROR},
      {"ValuePastTheEnd", Patched(kGood, 8 + 2 + 9 * 12 + 8, "\x00\x00\x01\x00"s), MR_LOGIC_ERROR},
      {"StripOffsetPastTheEnd", Grey({{273, {100000}}}, 4), MR_OKAY, MR_FILE_READ_ERROR},
      {"StripEndsEarly", kGood.substr(0, kGood.size() - 1), MR_OKAY, MR_FILE_READ_ERROR},
      {"StripIndexBeyondStripOffsets", Grey({{278, {1}}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"Photometric5", Grey({{262, {5}}}), MR_OKAY, MR_NOT_SUPPORTED},
      {"RgbWithOneSample", Grey({{262, {2}}}), MR_OKAY, MR_NOT_SUPPORTED},
      {"GreyWithThreeSamples", Grey({{277, {3}}, {258, {8, 8, 8}}}), MR_OKAY, MR_NOT_SUPPORTED},
      {"BitsPerSample2", Grey({{258, {2}}}), MR_OKAY, MR_NOT_SUPPORTED},
      {"Ccitt", Compressed(2, kPixels), MR_OKAY, MR_FILE_READ_ERROR},
      {"Jpeg", Compressed(7, kPixels), MR_OKAY, MR_FILE_READ_ERROR},
      {"LzwBadCodes", Compressed(5, Codes9({256, 65, 400, 257})), MR_OKAY, MR_FILE_READ_ERROR},
      {"LzwWithoutClearAtTheStart", Compressed(5, Codes9({258, 1, 2, 257})), MR_OKAY, MR_FILE_READ_ERROR},
      {"LzwStripEndsEarly", Compressed(5, Codes9({256, 1, 2, 3})), MR_OKAY, MR_FILE_READ_ERROR},
      {"LzwGood", Compressed(5, Codes9({256, 1, 2, 3, 4, 5, 6, 257})), MR_OKAY, MR_OKAY},
      {"PackBitsStripEndsEarly", Compressed(32773, {0x05, 1, 2, 3}), MR_OKAY, MR_FILE_READ_ERROR},
      {"PredictorWith16BitSamples",
       GreyFile(3, 2, std::vector<uint8_t>(12)).Add(258, 3, {16}).Add(259, 3, {5}).Add(317, 3, {2}).Build(),
       MR_OKAY, MR_FILE_READ_ERROR},
      {"PackBitsIgnoresThePredictor",
       GreyFile(3, 2, {0x05, 0, 1, 0, 2, 0, 3, 0x05, 0, 4, 0, 5, 0, 6})
           .Add(258, 3, {16}).Add(259, 3, {32773}).Add(317, 3, {2}).Build(),
       MR_OKAY, MR_OKAY},
      {"PaletteWithoutColorMap", Grey({{262, {3}}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"Palette1WithoutColorMap", Grey({{262, {3}}, {258, {1}}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"ColorMapTooShort", Grey({{262, {3}}, {320, {1, 2, 3}}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"ColorMapOneShort", Grey({{262, {3}}, {320, std::vector<uint32_t>(767)}}), MR_OKAY, MR_FILE_READ_ERROR},
      {"ColorMapOfLongs",
       GreyFile(3, 2, kPixels).Add(262, 3, {3}).Add(320, 4, std::vector<uint32_t>(768)).Build(), MR_OKAY,
       MR_FILE_READ_ERROR},
      {"ColorMapWhole", Grey({{262, {3}}, {320, std::vector<uint32_t>(768)}}), MR_OKAY, MR_OKAY},
      {"ResolutionsOfShorts", Grey({{282, {300}}, {283, {150}}}), MR_OKAY, MR_OKAY},
      {"ResolutionsOfLongs", Grey({{282, {300}}, {283, {150}}}, 4), MR_OKAY, MR_OKAY},
      {"ResolutionOfText", Grey({{282, {65}}}, 2), MR_LOGIC_ERROR},
      {"ColorMapPastTheEnd",
       Patched(GreyFile(3, 2, kPixels).Add(262, 3, {3}).Add(320, 3, std::vector<uint32_t>(768)).Build(),
               8 + 2 + 12 * 12 + 8, "\0\0\x10\0"s),
       MR_OKAY, MR_FILE_READ_ERROR},
  };
}

// GoogleTest accepts only unique names of letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(Faults, TiffBadFile, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A 10 x 50 grey image in five strips of ten lines, cut `keep` bytes into its data.
std::string FiveStripsCut(size_t keep) {
  // The strip offsets are absolute, but where the pixels start is known only once the file is
  // built. So it is built twice, first with offsets from 0 to learn its size.
  auto build = [](uint32_t dataAt) {
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i < 5; ++i) offsets.push_back(dataAt + 100 * i);
    return GreyFile(10, 50, std::vector<uint8_t>(500, 7)).Add(273, 4, offsets).Add(278, 4, {10})
        .Add(279, 4, {100, 100, 100, 100, 100}).Build();
  };
  std::string file = build(0);
  // The offsets have the same count and type in both builds, so the size does not change, and the
  // 500 pixel bytes at the end start at size - 500.
  file = build(static_cast<uint32_t>(file.size() - 500));
  return file.substr(0, file.size() - 500 + keep);
}

struct Place {
  std::string name;
  std::string bytes;
  // Empty when the read is expected to succeed.
  std::string place;
};

class TiffErrorPlace : public ::testing::TestWithParam<Place> {
 protected:
  TempFolder m_folder;
};

// The code stays that of a read error; the reader also tells where the data
// ran out, for the error record.
TEST_P(TiffErrorPlace, IsKeptForTheErrorRecord) {
  const Place& c = GetParam();
  MDiskFile file(m_folder.Write(c.name + ".tif", c.bytes).c_str());
  MTiffReader reader(&file);
  ASSERT_EQ(reader.Open(), MR_OKAY);
  MBitmap* image = nullptr;
  EXPECT_EQ(reader.Read(&image), c.place.empty() ? MR_OKAY : MR_FILE_READ_ERROR);
  std::unique_ptr<MBitmap> owned(image);
  EXPECT_EQ(reader.GetErrorPlace(), c.place);
  ErrorInfo errors;
  ClearErrorInfo(errors);
  SetErrorKey(errors, reader.GetErrorPlace());
  // Compares the whole text, so a place cut short in the record fails here.
  EXPECT_EQ(std::string(errors.key), c.place);
  // A read that succeeds forgets the place.
  if (c.place.find("strip") == 0 && c.place.find("line 0") == std::string::npos) {
    MBitmapStrip* strip = nullptr;
    EXPECT_EQ(reader.ReadRows(&strip, 1), MR_OKAY);
    std::unique_ptr<MBitmapStrip> ownedStrip(strip);
    EXPECT_STREQ(reader.GetErrorPlace(), "");
  }
  EXPECT_EQ(reader.Close(), MR_OKAY);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TiffErrorPlace,
    ::testing::Values(
        Place{"Good", FiveStripsCut(500), ""},
        Place{"CutInStrip3", FiveStripsCut(375), "strip 3, line 37"},
        Place{"CutAtStrip4", FiveStripsCut(400), "strip 4, line 40"},
        Place{"StripOffsetPastTheEnd", Grey({{273, {100000}}}, 4), "strip 0, line 0"},
        Place{"NoOffsetOfStrip1", Grey({{278, {1}}}), "strip 1, line 1"},
        Place{"LzwEndsInLine2", GreyFile(3, 4, Codes9({256, 1, 2, 3, 4, 5, 6, 7, 8})).Add(259, 3, {5}).Build(),
              "strip 0, line 2"},
        Place{"PackBitsEndsInLine2", GreyFile(3, 4, {0x05, 1, 2, 3, 4, 5, 6, 0x01, 7}).Add(259, 3, {32773}).Build(),
              "strip 0, line 2"},
        Place{"NoColorMap", Grey({{262, {3}}}), "ColorMap"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
