/*
 * Fills the shared error record in place. The two append functions stop at a full list, and both
 * text setters go through CopyText with the size of their field.
 */
#include "common/error_info.h"

#include <cstring>

void ClearErrorInfo(ErrorInfo& info) { std::memset(&info, 0, sizeof info); }

void AppendErrorCode(ErrorInfo& info, MRESULT code) {
  // A negative count would index before the array, so it is refused like a full list.
  if (info.codeCount < 0 || info.codeCount >= ErrorInfo::kMaxEntries) return;
  info.codes[info.codeCount++] = code;
}

void AppendFailedArea(ErrorInfo& info, int16_t area) {
  if (info.areaCount < 0 || info.areaCount >= ErrorInfo::kMaxEntries) return;
  info.failedAreas[info.areaCount++] = area;
}

void SetErrorFile(ErrorInfo& info, const char* file) { CopyText(info.file, file); }

void SetErrorKey(ErrorInfo& info, const char* key) { CopyText(info.key, key); }

void CopyText(char* field, size_t size, const char* source) {
  if (size == 0) return;
  size_t length = source ? strnlen(source, size - 1) : 0;
  std::memmove(field, source ? source : "", length);
  field[length] = '\0';
}
