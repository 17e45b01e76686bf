#pragma once

#include <optional>
#include <string>

namespace cdprompt {

// The volume identifier of the ISO 9660 primary volume descriptor in a disc
// or image, without its padding; none when the file cannot be read (no disc
// in the drive) or holds no ISO 9660 volume.
std::optional<std::string> ReadIso9660Label(const std::string& path);

}  // namespace cdprompt
