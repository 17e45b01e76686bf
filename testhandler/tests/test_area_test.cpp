/*
 * Checks the way from a [TEST_AREA_n] section to a piece of bitmap. ReadTestArea turns the section
 * into a TestAreaSpec whose flags tell which settings were given. CutTestArea looks for a loaded
 * bitmap that holds the area and meets those settings, and hands back a new bitmap cut from it.
 * GetTestAreas joins the two for several sections and stops at the first failure. The fixtures
 * build on one another in that order: reading alone, cutting with hand-made specs and bitmaps,
 * then both from a file.
 */
#include "testhandler/test_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "imaging/bitmap.h"
#include "testhandler/test_area_source.h"
#include "testsupport/temp_folder.h"

namespace {

// ---- Reading the sections ----

class ReadTestAreaTest : public ::testing::Test {
 protected:
  // The reader does not clear the record itself, and a code left in it affects how later settings
  // are read, so each test starts with an empty one.
  void SetUp() override { ClearErrorInfo(m_errors); }

  // The index counts from 0 and the sections from 1: index 0 reads [TEST_AREA_1], index 1 reads
  // [TEST_AREA_2]. Two ordinary item lines are put first, as in a real item file.
  MRESULT Read(const std::string& section, int index = 0) {
    m_path = m_folder.Write("color.cfg", "dll_name=color.dll\nnumareas=1\n" + section);
    return ReadTestArea(m_path.c_str(), index, m_spec, m_errors);
  }

  TempFolder m_folder;
  std::string m_path;
  TestAreaSpec m_spec;
  ErrorInfo m_errors;
};

TEST_F(ReadTestAreaTest, EverySetting) {
  ASSERT_EQ(
      Read("[TEST_AREA_1]\nelement=Target\narea=1 2 0.5 0.25\nresolution=300 200\nbitdepth=8\n"
           "pixeltype=rgb\ninverse=1\n"),
      MR_OKAY);
  EXPECT_STREQ(m_spec.element, "Target");
  ASSERT_TRUE(m_spec.hasArea);
  EXPECT_FLOAT_EQ(m_spec.area.left, 1.0f);
  EXPECT_FLOAT_EQ(m_spec.area.top, 2.0f);
  // The file gives x, y, width and height, the spec holds edges: 1 + 0.5 = 1.5 and 2 + 0.25 =
  // 2.25.
  EXPECT_FLOAT_EQ(m_spec.area.right, 1.5f);
  EXPECT_FLOAT_EQ(m_spec.area.bottom, 2.25f);
  EXPECT_TRUE(m_spec.hasResolution);
  EXPECT_EQ(m_spec.xResolution, 300);
  EXPECT_EQ(m_spec.yResolution, 200);
  EXPECT_TRUE(m_spec.hasBitDepth);
  // The spec keeps the library's depth code, not the number of bits written in the file.
  EXPECT_EQ(m_spec.depthCode, BITDEPTH_8);
  EXPECT_TRUE(m_spec.hasPixelType);
  EXPECT_EQ(m_spec.pixelType, BITMAPTYPE_RGB);
  EXPECT_TRUE(m_spec.hasInverse);
  EXPECT_TRUE(m_spec.inverse);
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

TEST_F(ReadTestAreaTest, SectionFollowsTheIndexAndMissingKeysImposeNothing) {
  ASSERT_EQ(
      Read("[TEST_AREA_1]\nelement=target\nbitdepth=4\n[TEST_AREA_2]\nelement=scanner_bed\n", 1),
      MR_OKAY);
  EXPECT_STREQ(m_spec.element, "scanner_bed");
  EXPECT_FALSE(m_spec.hasArea || m_spec.hasResolution || m_spec.hasBitDepth ||
               m_spec.hasPixelType || m_spec.hasInverse);
  EXPECT_EQ(m_errors.code, MR_OKAY);
  // Nor do they leave their file and key for a later code to be blamed on.
  EXPECT_STREQ(m_errors.file, "");
  EXPECT_STREQ(m_errors.key, "");
}

struct ValueCase {
  const char* name;
  const char* lines;  // after "element=scanner_bed"
  MRESULT expected;
  const char* key;  // named in the record after a refusal
  // What was read: the depth code, pixel type or inverse flag; -1 when absent.
  int value;
};

class ReadTestAreaValues : public ReadTestAreaTest,
                           public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ReadTestAreaValues, JudgedAsWritten) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(Read(std::string("[TEST_AREA_1]\nelement=scanner_bed\n") + c.lines), c.expected);
  // A refused value is told by the return value, file and key; the code in the record remains
  // MR_OKAY.
  EXPECT_EQ(m_errors.code, MR_OKAY);
  // Later missing keys do not hide the refused one.
  if (c.expected != MR_OKAY) {
    EXPECT_STREQ(m_errors.key, c.key);
    EXPECT_EQ(m_errors.file, m_path);
  }
  // Takes the first setting present, in this order, so a row can check one accepted value at most.
  // The area is not among them, which is why the area rows expect -1 even when the area was
  // accepted.
  int value = m_spec.hasBitDepth    ? m_spec.depthCode
              : m_spec.hasPixelType ? m_spec.pixelType
              : m_spec.hasInverse   ? m_spec.inverse
                                    : -1;
  EXPECT_EQ(value, c.value);
}

// The bed is 8.5 by 14 inches with its limits included, so a width of 8.5 passes and 8.6 does not.
// A depth must be one of 1, 4, 8 and 16. The value inverse=2 is not refused: the setting counts as
// present but false, hence 0 and not -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTestAreaValues,
    ::testing::Values(ValueCase{"bed_limits", "area=0 0 8.5 14\n", MR_OKAY, "", -1},
                      ValueCase{"too_wide", "area=0 0 8.6 1\n", MR_PARAM_OUT_OF_RANGE, "area", -1},
                      ValueCase{"too_low", "area=0 13 1 14.5\n", MR_PARAM_OUT_OF_RANGE, "area", -1},
                      ValueCase{"bits_1", "bitdepth=1\n", MR_OKAY, "", BITDEPTH_1},
                      ValueCase{"bits_4", "bitdepth=4\n", MR_OKAY, "", BITDEPTH_4},
                      ValueCase{"bits_8", "bitdepth=8\n", MR_OKAY, "", BITDEPTH_8},
                      ValueCase{"bits_16", "bitdepth=16\n", MR_OKAY, "", BITDEPTH_16},
                      ValueCase{"bits_12", "bitdepth=12\n", MR_PARAM_OUT_OF_RANGE, "bitdepth", -1},
                      ValueCase{"grey", "pixeltype=grey\n", MR_OKAY, "", BITMAPTYPE_GRAY},
                      ValueCase{"GRAY", "pixeltype=GRAY\n", MR_OKAY, "", BITMAPTYPE_GRAY},
                      ValueCase{"Rgb", "pixeltype=Rgb\n", MR_OKAY, "", BITMAPTYPE_RGB},
                      ValueCase{"color", "pixeltype=color\n", MR_BAD_PARAM, "pixeltype", -1},
                      ValueCase{"inverse_1", "inverse=1\n", MR_OKAY, "", 1},
                      ValueCase{"inverse_2", "inverse=2\n", MR_OKAY, "", 0},
                      // A later refusal overwrites an earlier one.
                      ValueCase{"two_refusals", "bitdepth=3\npixeltype=cmyk\n", MR_BAD_PARAM,
                                "pixeltype", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReadTestAreaTest, AreaOutOfRangeIsStillKept) {
  EXPECT_EQ(Read("[TEST_AREA_1]\nelement=scanner_bed\narea=0 0 8.6 1\n"), MR_PARAM_OUT_OF_RANGE);
  // The flag says that an area was given, not that it was accepted, so a caller has to look at the
  // returned code before using it.
  EXPECT_TRUE(m_spec.hasArea);
  EXPECT_FLOAT_EQ(m_spec.area.right, 8.6f);
}

TEST_F(ReadTestAreaTest, ResolutionIsKeptIn16Bits) {
  ASSERT_EQ(Read("[TEST_AREA_1]\nelement=scanner_bed\nresolution=70000 -1\n"), MR_OKAY);
  // 70000 does not fit into 16 bits and wraps to 70000 - 65536 = 4464, without an error.
  EXPECT_EQ(m_spec.xResolution, static_cast<int16_t>(70000 - 65536));
  EXPECT_EQ(m_spec.yResolution, -1);
}

// The reader never clears the record, so the missing element's 701 is read as
// "no area" and forgotten.
TEST_F(ReadTestAreaTest, MissingElementHidesTheArea) {
  ASSERT_EQ(Read("[TEST_AREA_1]\narea=1 1 1 1\nbitdepth=8\n"), MR_OKAY);
  EXPECT_STREQ(m_spec.element, "");
  EXPECT_FALSE(m_spec.hasArea);
  // The forgotten code no longer stands in the way here, so the settings after the area are read
  // as usual.
  EXPECT_TRUE(m_spec.hasBitDepth);
  EXPECT_EQ(m_errors.code, MR_OKAY);
}

// Any other code stays in the record, and every later setting reads as absent.
TEST_F(ReadTestAreaTest, ShortListLeavesItsCodeAndLaterSettingsAbsent) {
  // A resolution needs two numbers. With one, the return value is still MR_OKAY and the shortage
  // shows in the record alone, so a caller must check both.
  ASSERT_EQ(Read("[TEST_AREA_1]\nelement=scanner_bed\nresolution=300\nbitdepth=8\ninverse=1\n"),
            MR_OKAY);
  EXPECT_FALSE(m_spec.hasResolution || m_spec.hasBitDepth || m_spec.hasInverse);
  EXPECT_EQ(m_errors.code, MR_NOT_ENOUGH_PARMS);
  EXPECT_STREQ(m_errors.key, "resolution");
}

TEST_F(ReadTestAreaTest, MissingFileLeavesNothingPresent) {
  std::string path = m_folder / "absent.cfg";
  // A file that cannot be opened is likewise no failure by return value; only the record tells.
  EXPECT_EQ(ReadTestArea(path.c_str(), 0, m_spec, m_errors), MR_OKAY);
  EXPECT_EQ(m_errors.code, MR_FILE_NOT_FOUND);
  EXPECT_EQ(m_errors.file, path);
  EXPECT_STREQ(m_spec.element, "");
  EXPECT_FALSE(m_spec.hasArea || m_spec.hasResolution || m_spec.hasBitDepth ||
               m_spec.hasPixelType || m_spec.hasInverse);
}

// ---- Cutting ----

// A bitmap covering `width` x `height` inches from (x, y) on the bed, every
// sample set to `fill`.
std::unique_ptr<MBitmap> MakeBitmap(int32_t type, int16_t bits, float dpi, float x, float y,
                                    float width, float height, uint8_t fill = 100) {
  auto bitmap = std::make_unique<MBitmap>();
  bitmap->SetPixelType(type);
  bitmap->SetBitsPerSample(bits);
  // Adding 0.5 before the cast rounds to the nearest pixel, so that a product just below a whole
  // number does not lose one: 8.5 inches at 50 dpi are 425 pixels.
  bitmap->SetWidth(static_cast<int32_t>(width * dpi + 0.5f));
  bitmap->SetHeight(static_cast<int32_t>(height * dpi + 0.5f));
  bitmap->SetXResolution(dpi);
  bitmap->SetYResolution(dpi);
  bitmap->SetXOrigin(x);
  bitmap->SetYOrigin(y);
  EXPECT_EQ(bitmap->AllocateData(), MR_OKAY);
  // The fill goes in byte by byte, so a sample equals it at 8 bits only; at 16 bits two bytes of
  // 100 make 0x6464.
  std::memset(bitmap->GetData(), fill, bitmap->GetDataSize());
  return bitmap;
}

// The whole bed, grey 8-bit.
std::unique_ptr<MBitmap> BedBitmap(float dpi = 50.0f) {
  return MakeBitmap(BITMAPTYPE_GRAY, 8, dpi, 0.0f, 0.0f, 8.5f, 14.0f);
}

// A spec that names an element and imposes nothing else; the tests switch on further settings
// through their has... flags.
TestAreaSpec Spec(const char* element) {
  TestAreaSpec spec;
  std::strcpy(spec.element, element);
  return spec;
}

TestAreaSpec Spec(const char* element, float x, float y, float width, float height) {
  TestAreaSpec spec = Spec(element);
  spec.hasArea = true;
  // Set takes edges, so the size is added to the corner: 0.6, 0, 0.5, 0.5 becomes left 0.6, top 0,
  // right 1.1, bottom 0.5.
  spec.area.Set(x, y, x + width, y + height);
  return spec;
}

class CutTestAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The one entry of the target, with edges 2, 3, 3 and 4. Areas on "patch" are measured from
    // its upper left corner.
    std::string path = m_folder.Write("target.txt", "[patch]\narea=2 3 1 1\n");
    ClearErrorInfo(m_errors);
    ASSERT_EQ(m_source.Targets().Read(path.c_str(), m_errors), MR_OKAY);
  }

  void Add(std::unique_ptr<MBitmap> bitmap) {
    // The slots hold raw pointers, so the fixture gives up its ownership here. The slot is filled
    // before the count is raised to include it.
    m_source.Slots()[m_source.Count()] = bitmap.release();
    m_source.SetCount(m_source.Count() + 1);
  }

  // The result goes to m_area, replacing that of an earlier cut in the same test.
  MRESULT Cut(const TestAreaSpec& spec) { return m_source.CutTestArea(spec, m_area); }

  // The cut area's place on the bed, within one pixel.
  void ExpectPlacedAt(float x, float y, float width, float height) {
    ASSERT_NE(m_area, nullptr);
    // At 50 dpi a pixel is 0.02 inch. The size is allowed two pixels of difference below, since
    // both edges may have moved to a pixel boundary.
    float pixel = 1.0f / m_area->GetXResolution();
    EXPECT_NEAR(m_area->GetXOrigin(), x, pixel);
    EXPECT_NEAR(m_area->GetYOrigin(), y, pixel);
    EXPECT_NEAR(m_area->GetWidth() / m_area->GetXResolution(), width, 2 * pixel);
    EXPECT_NEAR(m_area->GetHeight() / m_area->GetYResolution(), height, 2 * pixel);
  }

  TempFolder m_folder;
  TestAreaSource m_source;
  std::unique_ptr<MBitmap> m_area;
  ErrorInfo m_errors;
};

TEST_F(CutTestAreaTest, NoBitmapGives208) {
  EXPECT_EQ(Cut(Spec("scanner_bed")), MR_BITMAP_REQUIRED_BEFORE_TEST);
  // A slot counted but left empty by its filler is no bitmap either.
  m_source.SetCount(1);
  // The count alone is not trusted: the empty slot leads to the same code as no slot at all.
  EXPECT_EQ(Cut(Spec("scanner_bed", 1, 1, 1, 1)), MR_BITMAP_REQUIRED_BEFORE_TEST);
  EXPECT_EQ(m_area, nullptr);
}

TEST_F(CutTestAreaTest, OffsetMovesTargetAreasButNotBedAreas) {
  Add(BedBitmap());
  // The shift applies to "target" and to the named entry: 1 + 0.1 = 1.1 and 1 - 0.05 = 0.95 for
  // the first cut, 2 + 0.1 = 2.1 and 3 - 0.05 = 2.95 for the last. Areas on the bed stay where the
  // file puts them. The odd spellings show that case is ignored in both kinds of name.
  m_source.Targets().SetOffset(0.1f, -0.05f);
  ASSERT_EQ(Cut(Spec("target", 1, 1, 0.5f, 0.5f)), MR_OKAY);
  ExpectPlacedAt(1.1f, 0.95f, 0.5f, 0.5f);
  ASSERT_EQ(Cut(Spec("Scanner_Bed", 1, 1, 0.5f, 0.5f)), MR_OKAY);
  ExpectPlacedAt(1.0f, 1.0f, 0.5f, 0.5f);
  ASSERT_EQ(Cut(Spec("PATCH", 0, 0, 0.5f, 0.5f)), MR_OKAY);
  ExpectPlacedAt(2.1f, 2.95f, 0.5f, 0.5f);
}

TEST_F(CutTestAreaTest, WithoutAreaTheWholeBitmapOrTheEntry) {
  // The bitmap starts at 1, 2 and not at the bed's corner, so that "target" without an area can be
  // seen to give the bitmap's own place and size.
  Add(MakeBitmap(BITMAPTYPE_GRAY, 8, 50.0f, 1.0f, 2.0f, 4.0f, 5.0f));
  ASSERT_EQ(Cut(Spec("target")), MR_OKAY);
  ExpectPlacedAt(1.0f, 2.0f, 4.0f, 5.0f);
  ASSERT_EQ(Cut(Spec("patch")), MR_OKAY);
  ExpectPlacedAt(2.0f, 3.0f, 1.0f, 1.0f);
  // The unique_ptr will delete the cut area, so it must be an object apart from the bitmap in the
  // slot.
  EXPECT_NE(m_area.get(), m_source.Slots()[0]);
}

// A shift the reference test could not measure (NaN or infinite) places no
// area on the target, while the bed stays usable.
TEST_F(CutTestAreaTest, UnmeasurableOffsetPlacesNoTargetArea) {
  Add(BedBitmap());
  // Both values are tried because they fail differently: each ordering comparison with NaN is
  // false, so a check that merely looks for an edge beyond a limit would let it through, while
  // infinity is caught by it.
  for (float shift : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
    m_source.Targets().SetOffset(shift, 0.0f);
    EXPECT_EQ(Cut(Spec("target", 1, 1, 1, 1)), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
    EXPECT_EQ(Cut(Spec("patch")), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
    // Which code refuses an area inside the shifted entry is left open; it just must not succeed.
    EXPECT_NE(Cut(Spec("patch", 0, 0, 0.5f, 0.5f)), MR_OKAY);
    // On the second pass m_area still held the bed area from the first, so this also shows that a
    // failed cut leaves no earlier result behind.
    EXPECT_EQ(m_area, nullptr);
    EXPECT_EQ(Cut(Spec("scanner_bed", 1, 1, 1, 1)), MR_OKAY);
  }
}

struct PlaceCase {
  const char* name;
  TestAreaSpec spec;
  MRESULT expected;
};

class CutTestAreaPlacement : public CutTestAreaTest,
                             public ::testing::WithParamInterface<PlaceCase> {};

// One bitmap over the upper half of the bed, lying 0.5 inch right of the bed's edge.
TEST_P(CutTestAreaPlacement, Refusals) {
  // The bitmap covers x from 0.5 to 8.5 and y from 0 to 7.
  Add(MakeBitmap(BITMAPTYPE_GRAY, 8, 50.0f, 0.5f, 0.0f, 8.0f, 7.0f));
  EXPECT_EQ(Cut(GetParam().spec), GetParam().expected);
  // An area is handed over exactly when the code is MR_OKAY.
  EXPECT_EQ(m_area != nullptr, GetParam().expected == MR_OKAY);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutTestAreaPlacement,
    ::testing::Values(
        PlaceCase{"inside_entry", Spec("patch", 0, 0, 0.5f, 0.5f), MR_OKAY},
        PlaceCase{"entry_edges", Spec("patch", 0.5f, 0.5f, 0.5f, 0.5f), MR_OKAY},
        PlaceCase{"past_entry", Spec("patch", 0.6f, 0, 0.5f, 0.5f), MR_TEST_AREA_OUTSIDE_ELEMENT},
        PlaceCase{"unknown_entry", Spec("white", 0, 0, 0.5f, 0.5f), MR_TARGET_ELEMENT_NOT_FOUND},
        PlaceCase{"no_element", Spec(""), MR_TARGET_ELEMENT_NOT_FOUND},
        PlaceCase{"negative_left", Spec("scanner_bed", -0.1f, 1, 1, 1),
                  MR_TEST_AREA_OUTSIDE_ELEMENT},
        PlaceCase{"negative_top", Spec("target", 1, -0.1f, 1, 1), MR_TEST_AREA_OUTSIDE_ELEMENT},
        PlaceCase{"wider_than_bed", Spec("target", 0, 0, 8.6f, 1), MR_TEST_AREA_OUTSIDE_ELEMENT},
        PlaceCase{"left_of_bitmap", Spec("scanner_bed", 0.25f, 1, 1, 1),
                  MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP},
        PlaceCase{"below_bitmap", Spec("scanner_bed", 1, 6.5f, 1, 1),
                  MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP},
        PlaceCase{"right_edge", Spec("scanner_bed", 7.5f, 1, 1, 1), MR_OKAY}),
    [](const auto& info) { return std::string(info.param.name); });

struct RequirementCase {
  const char* name;
  int32_t type;
  int16_t bits;
  float dpi;
  // Asked: resolution (0: none), pixel type (-1: none), depth code (-1: none).
  int16_t xResolution;
  // Counts only when xResolution is not 0, as that field alone decides whether a resolution is
  // asked for.
  int16_t yResolution;
  int32_t pixelType;
  int32_t depthCode;
  MRESULT expected;
};

class CutTestAreaRequirements : public CutTestAreaTest,
                                public ::testing::WithParamInterface<RequirementCase> {};

TEST_P(CutTestAreaRequirements, CheckedAgainstTheBitmap) {
  const RequirementCase& c = GetParam();
  // The bitmap measures 2 by 2 inches and the area lies well inside it, so position cannot be the
  // reason for a refusal.
  Add(MakeBitmap(c.type, c.bits, c.dpi, 0.0f, 0.0f, 2.0f, 2.0f));
  TestAreaSpec spec = Spec("scanner_bed", 0.5f, 0.5f, 0.5f, 0.5f);
  // The table's 0 and -1 become cleared flags here; the value beside a cleared flag is copied
  // along all the same.
  spec.hasResolution = c.xResolution != 0;
  spec.xResolution = c.xResolution;
  spec.yResolution = c.yResolution;
  spec.hasPixelType = c.pixelType >= 0;
  spec.pixelType = c.pixelType;
  spec.hasBitDepth = c.depthCode >= 0;
  spec.depthCode = c.depthCode;
  EXPECT_EQ(Cut(spec), c.expected);
  if (c.expected == MR_OKAY) {
    ASSERT_NE(m_area, nullptr);
    // Resolution is a minimum only: the area keeps the bitmap's.
    EXPECT_FLOAT_EQ(m_area->GetXResolution(), c.dpi);
  }
}

// Resolution and depth are minimums: 300 dpi asked of 300 passes, 300 of 200 does not, and 1 bit
// can be had from 8 but not 8 from 4. Falling short on one axis is enough, as res_y_below shows
// with 100 and 300 asked of 200. Grey can be made from RGB, but RGB is refused for a grey bitmap.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutTestAreaRequirements,
    ::testing::Values(
        RequirementCase{"res_below", BITMAPTYPE_GRAY, 8, 200, 300, 300, -1, -1,
                        MR_RESOLUTION_UNAVAILABLE},
        RequirementCase{"res_equal", BITMAPTYPE_GRAY, 8, 300, 300, 300, -1, -1, MR_OKAY},
        RequirementCase{"res_y_below", BITMAPTYPE_GRAY, 8, 200, 100, 300, -1, -1,
                        MR_RESOLUTION_UNAVAILABLE},
        RequirementCase{"res_lower_asked", BITMAPTYPE_GRAY, 8, 200, 100, 100, -1, -1, MR_OKAY},
        RequirementCase{"rgb_of_grey", BITMAPTYPE_GRAY, 8, 50, 0, 0, BITMAPTYPE_RGB, BITDEPTH_8,
                        MR_PIXEL_TYPE_UNAVAILABLE},
        RequirementCase{"rgb_of_rgb", BITMAPTYPE_RGB, 8, 50, 0, 0, BITMAPTYPE_RGB, BITDEPTH_8,
                        MR_OKAY},
        RequirementCase{"grey_of_rgb", BITMAPTYPE_RGB, 8, 50, 0, 0, BITMAPTYPE_GRAY, BITDEPTH_8,
                        MR_OKAY},
        RequirementCase{"16_of_8", BITMAPTYPE_GRAY, 8, 50, 0, 0, BITMAPTYPE_GRAY, BITDEPTH_16,
                        MR_BIT_DEPTH_UNAVAILABLE},
        RequirementCase{"8_of_4", BITMAPTYPE_GRAY, 4, 50, 0, 0, BITMAPTYPE_GRAY, BITDEPTH_8,
                        MR_BIT_DEPTH_UNAVAILABLE},
        RequirementCase{"1_of_8", BITMAPTYPE_GRAY, 8, 50, 0, 0, BITMAPTYPE_GRAY, BITDEPTH_1,
                        MR_OKAY},
        // The checks pass; the conversion then refuses 16 bits.
        RequirementCase{"16_of_16", BITMAPTYPE_GRAY, 16, 50, 0, 0, BITMAPTYPE_GRAY, BITDEPTH_16,
                        MR_INVALID_SAMPLE_DEPTH},
        // A conversion needs both a pixel type and a depth.
        RequirementCase{"type_without_depth", BITMAPTYPE_GRAY, 8, 50, 0, 0, BITMAPTYPE_GRAY, -1,
                        MR_INVALID_SAMPLE_DEPTH}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTestAreaTest, InverseIsApplied) {
  Add(MakeBitmap(BITMAPTYPE_GRAY, 8, 50.0f, 0.0f, 0.0f, 2.0f, 2.0f, 100));
  TestAreaSpec spec = Spec("scanner_bed", 0.5f, 0.5f, 0.5f, 0.5f);
  spec.hasInverse = true;
  spec.inverse = true;
  ASSERT_EQ(Cut(spec), MR_OKAY);
  ASSERT_NE(m_area, nullptr);
  // 255 - 100 = 155. The source keeps its 100, so the inversion works on the cut copy and other
  // areas can still be taken from the same bitmap.
  EXPECT_EQ(m_area->GetData()[0], 155);
  EXPECT_EQ(m_source.Slots()[0]->GetData()[0], 100);
}

// Two bitmaps over the upper and lower half of the bed.
class TwoBitmapTest : public CutTestAreaTest {
 protected:
  void SetUp() override {
    // The base has to run first: it reads the target entry and clears the record.
    CutTestAreaTest::SetUp();
    // The fills 10 and 200 tell in the tests which bitmap an area was cut from.
    Add(MakeBitmap(BITMAPTYPE_GRAY, 8, 50.0f, 0.0f, 0.0f, 8.5f, 7.0f, 10));
    Add(MakeBitmap(BITMAPTYPE_GRAY, 8, 50.0f, 0.0f, 7.0f, 8.5f, 7.0f, 200));
  }
};

TEST_F(TwoBitmapTest, EachAreaComesFromTheBitmapThatHoldsIt) {
  ASSERT_EQ(Cut(Spec("scanner_bed", 1, 9, 1, 1)), MR_OKAY);
  ExpectPlacedAt(1, 9, 1, 1);
  EXPECT_EQ(m_area->GetData()[0], 200);
  ASSERT_EQ(Cut(Spec("scanner_bed", 1, 1, 1, 1)), MR_OKAY);
  EXPECT_EQ(m_area->GetData()[0], 10);
}

TEST_F(TwoBitmapTest, AcrossBothHalvesFails) {
  // The area runs from y 6.5 to 7.5 across the seam at 7. It must lie in a single bitmap; the
  // halves are not joined.
  EXPECT_EQ(Cut(Spec("scanner_bed", 1, 6.5f, 1, 1)), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
  EXPECT_EQ(m_area, nullptr);
}

// The failure of the last bitmap tried is the one returned.
TEST_F(TwoBitmapTest, LastFailureWins) {
  // The area from y 12 to 13 lies in the lower bitmap, and both start at 50 dpi, above the 40
  // asked for. Lowering the x resolution to 20 is enough to make a bitmap too coarse.
  TestAreaSpec spec = Spec("scanner_bed", 1, 12, 1, 1);
  spec.hasResolution = true;
  spec.xResolution = 40;
  spec.yResolution = 40;
  // The upper bitmap does not hold the area, the lower one is too coarse.
  m_source.Slots()[1]->SetXResolution(20.0f);
  EXPECT_EQ(Cut(spec), MR_RESOLUTION_UNAVAILABLE);
  // The upper one too coarse, the lower one holds the area.
  m_source.Slots()[0]->SetXResolution(20.0f);
  m_source.Slots()[1]->SetXResolution(50.0f);
  // The failure of the upper bitmap is dropped once a later one succeeds.
  EXPECT_EQ(Cut(spec), MR_OKAY);
  // The upper one too coarse, the lower one does not hold the area.
  spec.area.Set(1, 1, 2, 2);
  EXPECT_EQ(Cut(spec), MR_TEST_AREA_OUTSIDE_ACQUIRED_BITMAP);
}

TEST_F(TwoBitmapTest, FreeBitmapsEmptiesEverySlot) {
  m_source.FreeBitmaps();
  EXPECT_EQ(m_source.Count(), 0);
  // Looks at the whole array, not just at the two slots that were in use.
  for (int i = 0; i < TestAreaSource::kMaxBitmaps; ++i) EXPECT_EQ(m_source.Slots()[i], nullptr);
  EXPECT_EQ(Cut(Spec("scanner_bed")), MR_BITMAP_REQUIRED_BEFORE_TEST);
}

// ---- Reading and cutting every area of an item ----

class GetTestAreasTest : public CutTestAreaTest {
 protected:
  void SetUp() override {
    CutTestAreaTest::SetUp();
    // One bitmap over the whole bed, so that the failures below come from the sections and not
    // from a lack of image.
    Add(BedBitmap());
  }
  void TearDown() override {
    // GetTestAreas hands over raw pointers that the test has to delete. Slots it never filled are
    // null, and deleting null does nothing.
    for (MBitmap*& area : m_areas) delete area;
  }

  // Writes the sections into an item file and keeps its path, which the tests compare with the
  // file in the record.
  MRESULT Get(const std::string& sections, int16_t count) {
    m_config = m_folder.Write("mtf.cfg", "dll_name=mtf.dll\n" + sections);
    return m_source.GetTestAreas(m_config.c_str(), count, m_areas, m_errors);
  }

  std::string m_config;
  // Starts out null, both for TearDown and for the checks that slots after a failure were left
  // alone.
  MBitmap* m_areas[TestAreaSource::kMaxAreas] = {};
};

TEST_F(GetTestAreasTest, EveryAreaInIndexOrder) {
  ASSERT_EQ(Get("[TEST_AREA_1]\nelement=target\narea=1 1 1 1\n"
                "[TEST_AREA_2]\nelement=patch\narea=0 0 0.5 0.5\ninverse=1\n",
                2),
            MR_OKAY);
  ASSERT_NE(m_areas[0], nullptr);
  ASSERT_NE(m_areas[1], nullptr);
  // The area starts at 0 within "patch", so at 2 on the bed; the tolerance is one pixel at 50 dpi.
  EXPECT_NEAR(m_areas[1]->GetXOrigin(), 2.0f, 0.02f);
  EXPECT_EQ(m_areas[2], nullptr);
}

TEST_F(GetTestAreasTest, StopsAtTheFirstFailureKeepingEarlierAreas) {
  // The second area ends at 0.6 + 0.5 = 1.1, beyond the entry's width of 1. The third would
  // succeed, so its null slot proves that the loop has stopped.
  EXPECT_EQ(Get("[TEST_AREA_1]\nelement=target\narea=1 1 1 1\n"
                "[TEST_AREA_2]\nelement=patch\narea=0.6 0 0.5 0.5\n"
                "[TEST_AREA_3]\nelement=target\narea=1 1 1 1\n",
                3),
            MR_TEST_AREA_OUTSIDE_ELEMENT);
  EXPECT_NE(m_areas[0], nullptr);
  EXPECT_EQ(m_areas[1], nullptr);
  EXPECT_EQ(m_areas[2], nullptr);
  EXPECT_EQ(m_errors.file, m_config);
  EXPECT_STREQ(m_errors.key, "[TEST_AREA_2]");
}

TEST_F(GetTestAreasTest, ReadRefusalStopsBeforeCutting) {
  EXPECT_EQ(Get("[TEST_AREA_1]\nelement=target\narea=1 1 1 1\nbitdepth=12\n", 1),
            MR_PARAM_OUT_OF_RANGE);
  // A refusal by the reader keeps the setting as the key, where a failed cut names the section.
  // The area itself is valid, so the null slot shows that no cut was tried.
  EXPECT_STREQ(m_errors.key, "bitdepth");
  EXPECT_EQ(m_areas[0], nullptr);
}

// The section is named, not the key its lookups last missed.
TEST_F(GetTestAreasTest, SectionWithoutElementFailsWith202) {
  // Reading such a section returns MR_OKAY with an empty element; the cut is what refuses it.
  EXPECT_EQ(Get("[TEST_AREA_1]\narea=1 1 1 1\n", 1), MR_TARGET_ELEMENT_NOT_FOUND);
  EXPECT_EQ(m_errors.file, m_config);
  EXPECT_STREQ(m_errors.key, "[TEST_AREA_1]");
}

TEST_F(GetTestAreasTest, MoreAreasThanThePluginArrayHoldsAreRefused) {
  // The count is one above the array's size and is refused before any slot is written, with the
  // key that holds the count.
  EXPECT_EQ(Get("[TEST_AREA_1]\nelement=target\n", TestAreaSource::kMaxAreas + 1),
            MR_PARAM_OUT_OF_RANGE);
  EXPECT_STREQ(m_errors.key, "numareas");
  EXPECT_EQ(m_errors.file, m_config);
  EXPECT_EQ(m_areas[0], nullptr);
  // A count of 0 asks for nothing and succeeds, even without a section in the file.
  EXPECT_EQ(Get("", 0), MR_OKAY);
}

}  // namespace
