/*
 * Converts between UTF-8 and UTF-16 with two system calls each way: the first, given no buffer,
 * returns the length needed, and the second fills a string of that size.
 */
#include "platform/detail/wide_text.h"

#include <windows.h>

#include <climits>

namespace platform {

std::wstring Widen(std::string_view text) {
  // The system call takes an int length and treats 0 as an error.
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int length = static_cast<int>(text.size());
  std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0)), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return std::string();
  // With an explicit length no terminating NUL is counted or written.
  const int length = static_cast<int>(text.size());
  std::string narrow(
      static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), length, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                        nullptr);
  return narrow;
}

}  // namespace platform
