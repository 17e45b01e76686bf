#pragma once

#include <string_view>

namespace platform {

// A key path of non-empty names joined by "\", with no line break or NUL.
bool IsValidKeyPath(std::string_view key);

}  // namespace platform
