/*
 * Parses a kernel release from left to right, stopping at the first part that no dot follows.
 */
#include "platform/os_version.h"

#include <charconv>

namespace platform {

void ParseKernelRelease(std::string_view release, OsVersion& version) {
  unsigned numbers[3] = {0, 0, 0};
  const char* at = release.data();
  const char* end = at + release.size();
  for (unsigned& number : numbers) {
    auto [next, error] = std::from_chars(at, end, number);
    if (error != std::errc()) {
      number = 0;
      break;
    }
    // "6.8.0-45-generic" gives 6, 8 and 0; "6-rc1" stops here with 6, 0 and 0.
    if (next == end || *next != '.') break;
    at = next + 1;
  }
  version.major = numbers[0];
  version.minor = numbers[1];
  version.build = numbers[2];
}

}  // namespace platform
