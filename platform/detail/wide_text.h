#pragma once

#include <string>
#include <string_view>

// The Windows backend keeps UTF-8 in every interface and calls the wide
// APIs, so names in any script reach the file system intact. Bytes that are
// no UTF-8 (or UTF-16) become U+FFFD.
namespace platform {

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace platform
