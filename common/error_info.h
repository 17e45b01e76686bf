#pragma once

#include <cstddef>
#include <cstdint>

#include "common/mresult.h"

// The error record of a run. Its layout is shared byte for byte with plug-ins
// built separately, so every offset is fixed and checked below.
struct ErrorInfo {
  static constexpr int kMaxEntries = 100;
  static constexpr int kFileSize = 256;
  static constexpr int kKeySize = 80;

  int16_t codeCount;
  int16_t areaCount;
  MRESULT code;
  char file[kFileSize];
  char key[kKeySize];
  int32_t codes[kMaxEntries];
  int16_t failedAreas[kMaxEntries];
};

static_assert(sizeof(ErrorInfo) == 944);
static_assert(offsetof(ErrorInfo, codeCount) == 0);
static_assert(offsetof(ErrorInfo, areaCount) == 2);
static_assert(offsetof(ErrorInfo, code) == 4);
static_assert(offsetof(ErrorInfo, file) == 8);
static_assert(offsetof(ErrorInfo, key) == 264);
static_assert(offsetof(ErrorInfo, codes) == 344);
static_assert(offsetof(ErrorInfo, failedAreas) == 744);

// The writers' conventions. Nothing here ever clears entries the caller did
// not ask to clear, and nothing writes outside the record: a 101st entry is
// dropped and texts are cut to their field.
void ClearErrorInfo(ErrorInfo& info);
void AppendErrorCode(ErrorInfo& info, MRESULT code);
void AppendFailedArea(ErrorInfo& info, int16_t area);
void SetErrorFile(ErrorInfo& info, const char* file);
void SetErrorKey(ErrorInfo& info, const char* key);

// Copies `source` into a field of `size` bytes, cut to size - 1 characters and
// always NUL-terminated. A null source gives an empty text.
void CopyText(char* field, size_t size, const char* source);

template <size_t N>
void CopyText(char (&field)[N], const char* source) {
  CopyText(field, N, source);
}
