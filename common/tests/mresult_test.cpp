/*
 * Checks the text of the codes against a separate copy of the expected values, so a change in the
 * shared list or in the sentence table shows up here. The families say which codes exist, and the
 * sentence map says which of them have a text for users. The main test walks a range wider than
 * all families and expects the fallback text in the gaps. Adding, removing or renumbering a code
 * therefore needs the matching change in these tables.
 */
#include "common/mresult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// The codes of a family run without gaps from base to base + count - 1: base 100 with count 14
// covers 100 to 113.
struct Family {
  int base;
  int count;
  const char* first;
  const char* last;
};

// Each family's first value, size and its first and last names.
constexpr Family kFamilies[] = {
    {0, 1, "Okay", "Okay"},
    {100, 14, "Sorry, an unknown error has occured (probably a bad thing)", "MR_RESOURCE_NOT_FOUND"},
    {200, 15, "MR_PARAM_UNRECOGNIZED", "MR_REFERENCE_TEST_FAILED"},
    {300, 9, "Sorry, cannot find a scanner", "Sorry, MS-Windows corrupted the scan data."},
    {400, 4, "MR_AREA_OFF_IMAGE", "MR_INVALID_SAMPLE_DEPTH"},
    {500, 24, "MR_DB_UNAVAILABLE", "MR_APPEND_INSERT_ERROR"},
    {600, 7, "MR_INVALID_ITEM", "MR_WINCREATE_ERROR"},
    {700, 8, "MR_NOT_ENOUGH_PARMS", "MR_REFER_YREF_OUT_OF_SPEC"},
    {10000, 3, "MR_FAILED_TEST", "MR_EDGE_NOT_FOUND"},
    {10200, 21, "MR_SIT_NVM", "MR_SIT_STATUS_PRNU_LOW"},
    {10350, 3, "MR_DIRT_CCD_DIRT_NARROW", "MR_DIRT_CCD_DIRT_WIDE"},
    {10450, 14, "MR_PROF_RED_TOO_DIM", "MR_PROF_FAILED_WIDE_DIRT"},
    {10500, 11, "MR_MTF_X_RED", "MR_MTF_REF_VALUE_TOO_LOW"},
    {10600, 18, "MR_COLORREG_X_RED_AVER", "MR_COLORREG_Y_BLUE_STDDEV"},
    {10700, 3, "MR_SS_NO_EDGES", "MR_SS_STDDEV"},
    {10800, 15, "MR_ORTHOG_UPPER_LEFT_X", "MR_ORTHOG_MAG_Y_RIGHT"},
    {10950, 6, "MR_REFL_DELTAL_LEFT", "MR_REFL_DELTAC_RIGHT"},
    {11050, 10, "MR_COLOR_FAILED_BLUE", "MR_COLOR_FAILED_AVG_DELTAH"},
    {11150, 3, "MR_WPR_RED_VARIATION", "MR_WPR_BLUE_VARIATION"},
    {11250, 7, "MR_WIDEN_CORR_DARK_ROW", "MR_WIDEN_LITE_RANDOM_NOISE"},
    {11450, 3, "Error writing to NVMemory", "NVMemory write verification test failed"},
};

// Written out again rather than taken from the table under test, which would then be compared with
// itself. The spelling is part of the expectation, so correcting a sentence means changing it in
// both places.
const std::map<int, std::string> kSentences = {
    {0, "Okay"},
    {100, "Sorry, an unknown error has occured (probably a bad thing)"},
    {101, "User canceled the operation"},
    {102, "Sorry, ran out of memory"},
    {103, "Sorry, Logical programming error"},
    {104, "Sorry, the file could not be found"},
    {105, "Sorry, the designative disk is full"},
    {106, "Sorry, error reading the file"},
    {107, "Sorry, cannot find the selected printer"},
    {300, "Sorry, cannot find a scanner"},
    {301, "Sorry, another application is using the scanner"},
    {302, "Sorry, the scanner has failed, please run the scanner test program"},
    {303, "Sorry, the scanner feeder has jammed"},
    {304, "Sorry, the feeder is empty"},
    {305, "Please close the lid on the scanner and try again"},
    {306, "Unknown scanner command"},
    {307, "Sorry, scanner failed during scan."},
    {308, "Sorry, MS-Windows corrupted the scan data."},
    {11450, "Error writing to NVMemory"},
    {11451, "Error reading from NVMemory"},
    {11452, "NVMemory write verification test failed"},
};

std::string TextOf(MRESULT code) {
  // The 16 spare bytes let a text slightly over the documented size fail the length check below
  // instead of running past the buffer.
  char text[MRESULT_TEXT_SIZE + 16];
  std::memset(text, '#', sizeof text);
  GetMResultText(code, text);
  EXPECT_LT(std::strlen(text), static_cast<size_t>(MRESULT_TEXT_SIZE));
  return text;
}

// The upper bound is exclusive: 113 belongs to the family at 100, 114 to none. The families do not
// overlap, so the first match is the only one.
const Family* FamilyOf(int code) {
  for (const Family& f : kFamilies)
    if (code >= f.base && code < f.base + f.count) return &f;
  return nullptr;
}

TEST(MResultText, EveryValueFromMinus1000To12000) {
  int named = 0;
  // Starts below the lowest code and ends above the highest, 11452, so the fallback is tested on
  // both sides of the tables as well as between families.
  for (int code = -1000; code <= 12000; ++code) {
    std::string text = TextOf(code);
    const Family* family = FamilyOf(code);
    if (!family) {
      ASSERT_EQ(text, "Unknown MRESULT") << code;
      continue;
    }
    ++named;
    // Both this check and the next apply to code 0, whose family has a single member.
    if (code == family->base) {
      EXPECT_EQ(text, family->first) << code;
    }
    if (code == family->base + family->count - 1) {
      EXPECT_EQ(text, family->last) << code;
    }
    // Inside a family only the kind of text is checked for a code without a sentence: it must
    // begin with "MR_". The next test pins some of these names exactly.
    auto sentence = kSentences.find(code);
    if (sentence != kSentences.end()) {
      EXPECT_EQ(text, sentence->second);
    } else {
      EXPECT_EQ(text.rfind("MR_", 0), 0u) << code << " " << text;
    }
  }
  // The sum of the counts in kFamilies, and the same number the name table is held to at compile
  // time.
  EXPECT_EQ(named, 199);
}

// The texts are the constants' own identifiers, so respelling a constant also changes what is
// shown for its code.
TEST(MResultText, NamesWithTheirOddSpellings) {
  const std::map<int, std::string> names = {
      {108, "MR_NOT_SUPPORTED"},         {203, "MR_TEST_AREA_MISSMATCH"},
      {213, "MR_MISSING_SECTION"},       {507, "MR_DB_INVALID_NULL_ASSIGMENT"},
      {522, "MR_DB_UNKNOWN"},            {523, "MR_APPEND_INSERT_ERROR"},
      {700, "MR_NOT_ENOUGH_PARMS"},      {701, "MR_PARM_NOT_FOUND"},
      {702, "MR_PARAM_OUT_OF_RANGE"},    {707, "MR_REFER_YREF_OUT_OF_SPEC"},
      {10002, "MR_EDGE_NOT_FOUND"},      {10452, "MR_PROF_RED_RANGE_TO_WIDE"},
      {10453, "MR_PROF_GREEN_TO_DIM"},   {10457, "MR_PROF_BLUE_TO_BRIGHT"},
      {10510, "MR_MTF_REF_VALUE_TOO_LOW"}, {10814, "MR_ORTHOG_MAG_Y_RIGHT"},
      {11256, "MR_WIDEN_LITE_RANDOM_NOISE"},
  };
  for (const auto& [code, name] : names) EXPECT_EQ(TextOf(code), name) << code;
}

// The other tests mostly use plain numbers; this one ties a sample of the constants to them.
TEST(MResultText, ConstantsCarryTheirValues) {
  EXPECT_EQ(MR_PRINTER_NOT_FOUND, 107);
  EXPECT_EQ(MR_RESOURCE_NOT_FOUND, 113);
  EXPECT_EQ(MR_MISSING_SECTION, 213);
  EXPECT_EQ(MR_SCAN_DATA_CORRUPTED, 308);
  EXPECT_EQ(MR_INVALID_SAMPLE_DEPTH, 403);
  EXPECT_EQ(MR_WINCREATE_ERROR, 606);
  EXPECT_EQ(MR_FAILED_TEST, 10000);
  EXPECT_EQ(MR_SIT_STATUS_PRNU_LOW, 10220);
  EXPECT_EQ(MR_COLORREG_Y_BLUE_STDDEV, 10617);
  EXPECT_EQ(MR_NVM_VERIFY_FAILED, 11452);
}

TEST(MResultText, LongestTextFitsTheDocumentedBuffer) {
  // Exactly the documented size: 66 characters and the NUL fill all 67 bytes. A longer text would
  // need a larger MRESULT_TEXT_SIZE, and with it larger buffers in the callers.
  char text[MRESULT_TEXT_SIZE];
  GetMResultText(MR_SCANNER_FAILED, text);
  EXPECT_EQ(std::strlen(text), 66u);
}

}  // namespace
