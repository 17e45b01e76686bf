/*
 * Checks the error record through raw byte offsets, as a separately built plug-in sees it, and
 * checks that overlong input stays inside its bounds. Each test calls ClearErrorInfo first,
 * because the members have no initial values.
 */
#include "common/error_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

template <typename T>
T ReadAt(const ErrorInfo& info, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const char*>(&info) + offset, sizeof value);
  return value;
}

TEST(ErrorInfo, AppendedCodesLandAtTheirOffsets) {
  ErrorInfo info;
  // Garbage first, so that the zero found later proves that ClearErrorInfo wrote it.
  std::memset(&info, 0x5A, sizeof info);
  ClearErrorInfo(info);
  AppendErrorCode(info, MR_MTF_X_RED);
  AppendErrorCode(info, MR_MTF_Y_BLUE);
  AppendFailedArea(info, 7);
  EXPECT_EQ(ReadAt<int16_t>(info, 0), 2);
  EXPECT_EQ(ReadAt<int16_t>(info, 2), 1);
  EXPECT_EQ(ReadAt<int32_t>(info, 344), MR_MTF_X_RED);
  EXPECT_EQ(ReadAt<int32_t>(info, 348), MR_MTF_Y_BLUE);
  EXPECT_EQ(ReadAt<int16_t>(info, 744), 7);
  EXPECT_EQ(ReadAt<int32_t>(info, 352), 0) << "cleared record";
}

TEST(ErrorInfo, FullListsDropFurtherEntriesWithoutTouchingMemory) {
  struct Guarded {
    ErrorInfo info;
    // Sits right after the record, whose last member is failedAreas, so a write past that list
    // would change these bytes.
    char guard[64];
  } block;
  std::memset(block.guard, 0x77, sizeof block.guard);
  ClearErrorInfo(block.info);
  for (int i = 0; i < 150; ++i) {
    AppendErrorCode(block.info, 10000 + i);
    AppendFailedArea(block.info, static_cast<int16_t>(i));
  }
  EXPECT_EQ(block.info.codeCount, 100);
  EXPECT_EQ(block.info.areaCount, 100);
  // Entry i holds 10000 + i, so 10099 here shows that the first 100 entries were kept and the
  // later ones dropped.
  EXPECT_EQ(block.info.codes[99], 10099);
  EXPECT_EQ(block.info.failedAreas[99], 99);
  for (char c : block.guard) ASSERT_EQ(c, 0x77);
}

TEST(ErrorInfo, TextsAreCutToTheirFields) {
  ErrorInfo info;
  ClearErrorInfo(info);
  // The codes follow the key directly (264 + 80 = 344), so an overlong key would hit this entry
  // first.
  info.codes[0] = 12345;
  std::string longKey(200, 'k');
  std::string longFile(400, 'f');
  SetErrorKey(info, longKey.c_str());
  SetErrorFile(info, longFile.c_str());
  EXPECT_EQ(std::string(info.key), std::string(79, 'k'));
  EXPECT_EQ(std::string(info.file), std::string(255, 'f'));
  EXPECT_EQ(info.codes[0], 12345) << "the key must not run into the codes";
  SetErrorKey(info, nullptr);
  EXPECT_STREQ(info.key, "");
}

}  // namespace
